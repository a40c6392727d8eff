// The royale's plans by round: the questions asked, the opponents' fates and the place.
#include "royale/RoyaleRules.h"

#include <gtest/gtest.h>

namespace vorna::royale {
namespace {

TEST(RoyaleRules, EachRoundAsksTheQuestionOfThePlan) {
    // Royale kinds: 1 name, 2 mask, 4 model, 5 year, 6 power.
    const int expected[kRounds] = {1, 1, 1, 2, 2, 2, 4, 4, 4, 5, 2, 2, 4, 4, 6, 6, 5, 5, 6, 6};
    for (int r = 1; r <= kRounds; ++r) {
        EXPECT_EQ(RoyaleKindOfRound(r), expected[r - 1]) << "round " << r;
        EXPECT_EQ(IsBonusRound(r), expected[r - 1] == 6) << "round " << r;
    }
    for (int r : {0, -1, 21}) EXPECT_EQ(RoyaleKindOfRound(r), 0) << r;
}

TEST(RoyaleRules, OpponentsFollowThePlanAndSomeRoundsChangeNothing) {
    using S = std::array<Status, kOpponents>;
    constexpr Status P = kPassed, R = kRevive, L = kLeave;
    const struct {
        int round;
        std::optional<S> statuses;
    } cases[] = {
        {1, std::nullopt},      {4, std::nullopt},      {5, S{P, P, P, L, P}},  {8, S{P, P, P, L, P}},
        {9, S{P, L, P, L, P}},  {10, S{R, L, P, L, P}}, {11, S{P, L, P, L, P}}, {12, std::nullopt},
        {13, S{P, L, P, L, L}}, {14, S{P, L, P, L, L}}, {15, S{P, L, R, L, L}}, {16, S{L, L, P, L, L}},
        {17, S{L, L, L, L, L}}, {18, std::nullopt},     {20, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PlannedStatuses(c.round), c.statuses) << c.round;
    for (int r = 1; r <= kRounds; ++r) EXPECT_EQ(PoolGrows(r), r == 10 || r == 15) << r;
}

TEST(RoyaleRules, PlaceCountsEveryOpponentNotGone) {
    EXPECT_EQ(Place({0, 0, 0, 0, 0}), 6);  // before any status is written
    EXPECT_EQ(Place({1, 3, 1, 3, 1}), 4);
    EXPECT_EQ(Place({2, 3, 1, 3, 1}), 4);  // a comeback is still in
    EXPECT_EQ(Place({3, 3, 3, 3, 3}), 1);
}

}  // namespace
}  // namespace vorna::royale
