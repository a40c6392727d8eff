// The royale's fixed plans, apart from any scene: which question each of the twenty rounds
// asks, what happens to the five opponents in each round, the pool and the player's place.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "state/Params.h"

namespace vorna::royale {

constexpr int kRounds = 20;
constexpr int kOpponents = 5;
// Opponents are drawn as five consecutive entries starting below this.
constexpr int kFirstOpponentRange = 100;
constexpr int kStartPool = 300;
constexpr int kPoolGrowth = 50;
constexpr int kLives = 3;

enum Status { kNone = 0, kPassed = 1, kRevive = 2, kLeave = 3 };

// The question kind of a round as the duel's builders number them: 1 name, 3 mask,
// 4 model, 5 year, 6 power; 0 outside rounds 1 to 20.
int DuelKindOfRound(int round);
// The number the royale shows for that kind (its mask question is number 2).
int RoyaleKindOfRound(int round);
bool IsBonusRound(int round);

// The statuses of opponents 2 to 6 after a round, or nothing when the round changes none.
std::optional<std::array<Status, kOpponents>> PlannedStatuses(int round);
bool PoolGrows(int round);

// 1 + the opponents still in.
int Place(const std::array<int, kOpponents>& statuses);

// The shared record's five fields of each kind, opponent 2 first.
inline std::array<std::string*, kOpponents> BotNameFields() {
    return {&Params::royale_2_BotName, &Params::royale_3_BotName, &Params::royale_4_BotName, &Params::royale_5_BotName,
            &Params::royale_6_BotName};
}
inline std::array<int*, kOpponents> BotFlagFields() {
    return {&Params::royale_2_BotFlag, &Params::royale_3_BotFlag, &Params::royale_4_BotFlag, &Params::royale_5_BotFlag,
            &Params::royale_6_BotFlag};
}
inline std::array<int*, kOpponents> StatusFields() {
    return {&Params::royale_2_status, &Params::royale_3_status, &Params::royale_4_status, &Params::royale_5_status,
            &Params::royale_6_status};
}
inline std::array<int, kOpponents> CurrentStatuses() {
    std::array<int, kOpponents> s{};
    const auto f = StatusFields();
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = *f[i];
    return s;
}

}  // namespace vorna::royale
