// The duel's rules on their own: option draws with their corrections, layouts, the bot's
// odds table, points and opponent levels.
#include "duel/DuelRules.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace vorna {
namespace {
using namespace duel;

TEST(DuelRules, YearOptionsOfA2019CarStayBefore2021) {
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    Random::Seed(7);
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 400; ++i) {
        const auto c = YearOptions(2019);
        EXPECT_EQ(c[0], 2019);
        // second option: 2021 or 2022 (variant one) or 2023 (variant two) all become 2017
        EXPECT_EQ(c[1], 2017);
        // third: 2024 becomes 2016 in variant one; 2015 in variant two
        EXPECT_TRUE(c[2] == 2016 || c[2] == 2015) << c[2];
        // The fourth option lies 6 or 7 years before the true one, so it needs no correction.
        EXPECT_TRUE(c[3] == 2013 || c[3] == 2012) << c[3];
        seen.insert({c[2], c[3]});
    }
    // The third value tells the variants apart (2016 or 2015) and the fourth is drawn
    // independently, giving 2 x 2 pairs. The 400 draws are there to make all four turn up.
    EXPECT_EQ(seen.size(), 4u);  // both variants, both fourth values
}

TEST(DuelRules, YearOptionsOfAnOlderCarAreNotCorrected) {
    Random::Seed(8);
    for (int i = 0; i < 200; ++i) {
        const auto c = YearOptions(1990);
        // Variant one puts the third option 5 years later, 1995. Variant two has fixed offsets of
        // +4 and -4, giving 1994 and 1986.
        const bool one = c[2] == 1995, two = c[1] == 1994 && c[2] == 1986;
        ASSERT_TRUE(one || two);
        // Just variant one has a choice for the second option, 2 or 3 years later.
        if (one) {
            EXPECT_TRUE(c[1] == 1992 || c[1] == 1993);
        }
        EXPECT_TRUE(c[3] == 1984 || c[3] == 1983);
    }
}

TEST(DuelRules, PowerOptionsAreDistinctPlausibleAndRoundedLikeTheTrueOne) {
    // 132 hp used to be offered 12..32 hp; 45 hp went below zero.
    struct Case {
        // The step is the largest of 10, 5 and 1 that divides hp: 300 gives 10, 155 gives 5 and
        // 132 gives 1. Wrong options must be multiples of it, or the true value would stand out by
        // its rounding.
        int hp, step;
    };
    Random::Seed(9);
    for (const Case k : {Case{132, 1}, Case{300, 10}, Case{155, 5}, Case{45, 5}, Case{87, 1}, Case{1020, 10}}) {
        SCOPED_TRACE(k.hp);
        for (int i = 0; i < 300; ++i) {
            const auto c = HpOptions(k.hp);
            EXPECT_EQ(c[0], k.hp);
            EXPECT_EQ(std::set<int>(c.begin(), c.end()).size(), 4u);
            int above = 0;
            for (int v : c) {
                // For 45 hp the bounds are 24.75 and 65.25, which with a step of 5 leaves 25 to
                // 65.
                EXPECT_GE(v, k.hp * 0.55) << v;
                EXPECT_LE(v, k.hp * 1.45) << v;
                EXPECT_EQ(v % k.step, 0) << v;
                above += v > k.hp;
            }
            // With three distinct wrong options, one or two above leaves at least one below, so
            // the true value is never the highest or the lowest.
            EXPECT_TRUE(above == 1 || above == 2) << c[1] << " " << c[2] << " " << c[3];
        }
    }
}

TEST(DuelRules, PowerOptionsOfATinyCarStayAboveZero) {
    Random::Seed(3);
    // The percentage bounds are not checked for these values because they cannot hold: around 1 hp
    // they run from 0.55 to 1.45 and contain no second whole number.
    for (int hp : {1, 2, 5, 10, 20}) {
        for (int i = 0; i < 100; ++i) {
            const auto c = HpOptions(hp);
            EXPECT_EQ(std::set<int>(c.begin(), c.end()).size(), 4u) << hp;
            for (int v : c) EXPECT_GT(v, 0) << hp;
        }
    }
}

TEST(DuelRules, EachLayoutPutsTheRightAnswerInItsSlot) {
    struct Case {
        int layout;
        Candidates slots;
        int correct;
    };
    // The right answer is the first candidate, 11. The four layouts move it to slots 1, 4, 2 and
    // 3, so each slot is covered once.
    const Candidates c{11, 22, 33, 44};
    for (const Case& k : {Case{0, {11, 22, 33, 44}, 1}, Case{1, {44, 22, 33, 11}, 4}, Case{2, {22, 11, 33, 44}, 2},
                          Case{3, {33, 44, 11, 22}, 3}}) {
        const Arrangement a = Arrange(c, k.layout);
        EXPECT_EQ(a.slots, k.slots) << k.layout;
        EXPECT_EQ(a.correctSlot, k.correct) << k.layout;
        // correctSlot counts from 1, the array from 0.
        EXPECT_EQ(a.slots[static_cast<std::size_t>(a.correctSlot - 1)], 11);
    }
}

TEST(DuelRules, DrawDistinctTakesDifferentValuesAndStopsWhenThePoolRunsOut) {
    Random::Seed(3);
    for (int i = 0; i < 200; ++i) {
        const auto d = DrawDistinct({1, 2, 3, 4, 5});
        ASSERT_EQ(d.size(), 4u);
        EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 4u);
    }
    // A pool with fewer than four values gives a shorter result instead of repeats, so callers
    // have to check the size.
    EXPECT_EQ(DrawDistinct({7, 8}).size(), 2u);
}

TEST(DuelRules, BotOddsByDuelsWonAndRound) {
    struct Case {
        int won, round, range;
    };
    // A larger range means a weaker bot, since draws above 50 are wrong: with 145, draws from 0 to
    // 144 hold 51 right ones. The pairs 20/21 and 120/121 sit on both sides of the steps in duels
    // won, and rounds outside 1 to 6 give 0.
    for (const Case& k : {Case{0, 1, 50}, Case{0, 2, 80}, Case{0, 3, 90}, Case{0, 4, 70}, Case{0, 5, 120},
                          Case{20, 6, 145}, Case{21, 2, 65}, Case{21, 6, 110}, Case{120, 5, 80}, Case{121, 1, 50},
                          Case{121, 5, 60}, Case{5000, 6, 75}, Case{0, 0, 0}, Case{0, 7, 0}})
        EXPECT_EQ(BotChanceRange(k.won, k.round), k.range) << k.won << " won, round " << k.round;
    // with a range of 50 every draw is at most 49: always right
    EXPECT_TRUE(BotIsRight(49));
    EXPECT_TRUE(BotIsRight(50));
    EXPECT_FALSE(BotIsRight(51));
}

TEST(DuelRules, AnAnswerAtTenIsWorthTwentyAndFortyInTheLastRound) {
    // The second argument is added to a base of 10 and round 6 doubles the sum: 10 + 10 is 20, and
    // (10 + 1) x 2 is 22.
    for (int round = 1; round <= 5; ++round) EXPECT_EQ(AnswerPoints(round, 10), 20);
    EXPECT_EQ(AnswerPoints(6, 10), 40);
    EXPECT_EQ(AnswerPoints(3, 0), 10);
    EXPECT_EQ(AnswerPoints(6, 1), 22);
}

TEST(DuelRules, OpponentLevelRangeFollowsThePlayersLevel) {
    using R = std::pair<int, int>;
    // Both ends of a range are inclusive, so the levels checked are the last of one band and the
    // first of the next. The parentheses keep the macro from splitting R{10, 100} at its comma.
    EXPECT_EQ(OpponentLevelRange(1), (R{10, 100}));
    EXPECT_EQ(OpponentLevelRange(100), (R{10, 100}));
    EXPECT_EQ(OpponentLevelRange(101), (R{101, 500}));
    EXPECT_EQ(OpponentLevelRange(500), (R{101, 500}));
    EXPECT_EQ(OpponentLevelRange(501), (R{501, 1000}));
    EXPECT_EQ(OpponentLevelRange(1000), (R{501, 1000}));
    EXPECT_EQ(OpponentLevelRange(1001), (R{1001, 1500}));
}

TEST(DuelRules, StoredCountersSaturate) {
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    // The true sum would pass INT_MAX by 15, and a plain int addition would be undefined behaviour
    // there. Negative amounts stop at INT_MIN in the same way.
    EXPECT_EQ(SaturatingAdd(INT_MAX - 10, 25), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(SaturatingAdd(20, 25), 45);
}

}  // namespace
}  // namespace vorna
