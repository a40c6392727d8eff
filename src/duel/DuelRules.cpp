#include "duel/DuelRules.h"

#include <algorithm>
#include <cmath>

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

namespace {
// Power tables round many cars to 5 or 10 hp; wrong options rounded the same way keep the
// right one from standing out.
int PowerStep(int h) { return h % 10 == 0 ? 10 : h % 5 == 0 ? 5 : 1; }

// `percent` off the true power, rounded to its step, moved on by steps (away from the true
// value) past values already taken and never down to zero.
int WrongPower(int h, int percent, const Candidates& c, std::size_t filled) {
    const int step = PowerStep(h);
    const double off = static_cast<double>(h) * (100 + percent) / 100;
    int v = static_cast<int>(std::lround(off / step)) * step;
    int dir = percent >= 0 ? step : -step;
    auto taken = [&](int x) {
        return std::find(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(filled), x) !=
               c.begin() + static_cast<std::ptrdiff_t>(filled);
    };
    while (v <= 0 || taken(v)) {
        if (v <= 0) {
            v = step;
            dir = step;
            continue;
        }
        v += dir;
    }
    return v;
}
}  // namespace

// Offsets in percent of the true power, so a small car is not offered a tenth of its power
// and a strong one is not given away by options close to it.
Candidates HpOptions(int h) {
    Candidates c{h, 0, 0, 0};
    int p1, p2, p3;
    if (Random::Range(0, 2) == 0) {
        p1 = Random::Range(10, 18);
        p2 = -Random::Range(20, 31);
        p3 = -Random::Range(33, 41);
    } else {
        p1 = Random::Range(23, 41);
        p2 = Random::Range(7, 21);
        p3 = -Random::Range(17, 34);
    }
    c[1] = WrongPower(h, p1, c, 1);
    c[2] = WrongPower(h, p2, c, 2);
    c[3] = WrongPower(h, p3, c, 3);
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
