#include "duel/DuelRules.h"

#include "engine/core/Random.h"

namespace vorna::duel {

std::vector<int> DrawDistinct(std::vector<int> pool, int count) {
    std::vector<int> drawn;
    for (int i = 0; i < count && !pool.empty(); ++i) {
        const auto at = static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())));
        drawn.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return drawn;
}

Candidates YearOptions(int y) {
    Candidates c{y, 0, 0, 0};
    if (Random::Range(0, 2) == 0) {
        c[1] = y + Random::Range(2, 4);
        c[2] = y + 5;
        c[3] = y - Random::Range(6, 8);
        if (c[1] > 2020) c[1] = y - 2;
        if (c[2] > 2020) c[2] = y - 3;
    } else {
        c[1] = y + 4;
        c[2] = y - 4;
        c[3] = y - Random::Range(6, 8);
        if (c[1] > 2020) c[1] = y - 2;
    }
    return c;
}

Candidates HpOptions(int h) {
    Candidates c{h, 0, 0, 0};
    if (Random::Range(0, 2) == 0) {
        c[1] = h + Random::Range(30, 50);
        c[2] = h - Random::Range(60, 90);
        c[3] = h - Random::Range(100, 120);
    } else {
        c[1] = h + Random::Range(70, 120);
        c[2] = h + Random::Range(20, 60);
        c[3] = h - Random::Range(50, 100);
    }
    return c;
}

Arrangement Arrange(const Candidates& c, int layout) {
    switch (layout) {
        case 1:
            return {{c[3], c[1], c[2], c[0]}, 4};
        case 2:
            return {{c[1], c[0], c[2], c[3]}, 2};
        case 3:
            return {{c[2], c[3], c[0], c[1]}, 3};
        default:
            return {{c[0], c[1], c[2], c[3]}, 1};
    }
}

int BotChanceRange(int duelsWon, int round) {
    static constexpr int kRanges[3][6] = {
        {50, 80, 90, 70, 120, 145},
        {50, 65, 65, 55, 80, 110},
        {50, 50, 50, 50, 60, 75},
    };
    if (round < 1 || round > 6) return 0;
    const int band = duelsWon <= 20 ? 0 : duelsWon <= 120 ? 1 : 2;
    return kRanges[band][round - 1];
}

int AnswerPoints(int round, int timeLeft) { return round == 6 ? 2 * timeLeft + 20 : timeLeft + 10; }

std::pair<int, int> OpponentLevelRange(int playerLevel) {
    if (playerLevel <= 100) return {10, 100};
    if (playerLevel <= 500) return {101, 500};
    if (playerLevel <= 1000) return {501, 1000};
    return {1001, 1500};
}

}  // namespace vorna::duel
