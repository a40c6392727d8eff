/*
 * Holds the fixed plan of a royale: the question kind of each round, the opponents' fates, the
 * rounds that grow the pool and the final place. The functions keep no state and depend on their
 * arguments alone.
 */
#include "royale/RoyaleRules.h"

namespace vorna::royale {

int DuelKindOfRound(int round) {
    if (round < 1 || round > kRounds) return 0;
    if (round <= 3) return 1;
    if (round <= 6) return 3;
    if (round <= 9) return 4;
    if (round == 10) return 5;
    // The tests run upwards and the first match wins, so only upper bounds are needed: here just
    // 11 and 12 are left.
    if (round <= 12) return 3;
    if (round <= 14) return 4;
    if (round <= 16) return 6;
    if (round <= 18) return 5;
    return 6;
}

int RoyaleKindOfRound(int round) {
    const int kind = DuelKindOfRound(round);
    return kind == 3 ? 2 : kind;
}

bool IsBonusRound(int round) { return DuelKindOfRound(round) == 6; }

std::optional<std::array<Status, kOpponents>> PlannedStatuses(int round) {
    constexpr Status P = kPassed, R = kRevive, L = kLeave;
    if (round >= 5 && round <= 8) return {{P, P, P, L, P}};
    switch (round) {
        case 9:
        case 11:
            return {{P, L, P, L, P}};
        case 10:
            return {{R, L, P, L, P}};
        case 13:
        case 14:
            return {{P, L, P, L, L}};
        case 15:
            return {{P, L, R, L, L}};
        case 16:
            return {{L, L, P, L, L}};
        case 17:
            return {{L, L, L, L, L}};
        default:
            return std::nullopt;
    }
}

bool PoolGrows(int round) { return round == 10 || round == 15; }

// With the statuses of round 10 (R, L, P, L, P) three opponents are still in, so the place is 4.
int Place(const std::array<int, kOpponents>& statuses) {
    int place = 1;
    for (int s : statuses)
        if (s != kLeave) ++place;
    return place;
}

}  // namespace vorna::royale
