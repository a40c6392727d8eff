// The rules of a duel round that do not depend on a scene: the option draws, the four
// layouts, the bot's odds, the points of an answer and the opponent's level. The royale
// asks the same kinds of question and reuses them.
#pragma once

#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace vorna::duel {

// The four candidates of a question, c[0] always the right one.
using Candidates = std::array<int, 4>;

// Four distinct values taken at random from `pool`, in drawing order; fewer when the
// pool is smaller.
std::vector<int> DrawDistinct(std::vector<int> pool, int count = 4);

// The year options around a car's year, with the corrections that keep them before 2021.
Candidates YearOptions(int year);
// The power options around a car's power.
Candidates HpOptions(int hp);

struct Arrangement {
    Candidates slots{};  // slot 1 to 4 in [0] to [3]
    int correctSlot = 1;
};
// One of the four fixed layouts (0 to 3).
Arrangement Arrange(const Candidates& c, int layout);

// The range M of the bot's draw for a round (it is right when a draw in [0, M) is at
// most 50); 0 outside rounds 1 to 6.
int BotChanceRange(int duelsWon, int round);
inline bool BotIsRight(int botChance) { return botChance <= 50; }

// Points of a right answer with `timeLeft` on the countdown; the last round counts double.
int AnswerPoints(int round, int timeLeft);

// The half-open range the opponent's level is drawn from, by the player's level.
std::pair<int, int> OpponentLevelRange(int playerLevel);

// Stored counters never wrap round.
inline int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace vorna::duel
