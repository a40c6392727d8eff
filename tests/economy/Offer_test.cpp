// The gift and fuel offers of the real game-over screen.
#include <gtest/gtest.h>

#include <set>

#include "economy/OfferManager.h"
#include "engine/core/Random.h"
#include "engine/platform/HouseAds.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "quiz/GameOver.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
using test::GameHarness;

// Follows the two offers of the game-over screen from opening, through a rewarded video, to the
// reward window. Pressing accept stores the placement and the drawn gift in Params before the
// video starts, and the reward is paid from there once the video has run to its end. Some tests
// reach an offer through the counters that trigger it, while others show the window or call its
// manager directly to look at one step.
class OfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        ASSERT_TRUE(h.Load("Game"));
        go = h.Get<GameOver>("GameOverCanvas/GameOver");
        h.Wait(4.5);
    }
    OfferManager* Offer(const std::string& window) { return h.Get<OfferManager>(kRoot + window); }
    // An object counts as shown when its parents are active as well, so a button inside a closed
    // window reads as hidden whatever its own flag says.
    bool Shown(const std::string& path) { return h.Find(kRoot + path)->activeInHierarchy(); }

    const std::string kRoot = "GameOverCanvas/GameOver/";
    GameHarness h{"comparison"};
    GameOver* go = nullptr;
};

TEST_F(OfferTest, TheTwentiethScreenOpensTheFuelOfferAndItsDeclineComesAfterTwoSeconds) {
    // Showing the screen once raises the counter from 19 to 20, the point at which this offer
    // opens.
    Prefs::SetInt(keys::FuelOfferCounter, 19);
    Params::guess = true;
    go->ShowGameOverScreen();
    EXPECT_TRUE(Shown("FuelOfferWindow"));
    EXPECT_FALSE(Shown("GiftOfferWindow"));
    // The decline button is checked at 1.9 and again at 2.1 seconds, on either side of its
    // two-second delay.
    h.Wait(1.9);
    EXPECT_FALSE(Shown("FuelOfferWindow/Panel/NoThanks"));
    h.Wait(0.2);
    EXPECT_TRUE(Shown("FuelOfferWindow/Panel/NoThanks"));
    h.Tap(kRoot + "FuelOfferWindow/Panel/NoThanks");
    EXPECT_FALSE(Shown("FuelOfferWindow"));
}

TEST_F(OfferTest, TheFuelOfferVideoGrantsTwentyFiveWithTheGasIcon) {
    Prefs::SetInt(keys::Fuel, 3);
    Show(Ref<GameObject>(h.Find(kRoot + "FuelOfferWindow")), true);
    h.Wait(0.4);
    h.Tap(kRoot + "FuelOfferWindow/Panel/Accept");
    // Placement 5 stands for the fuel offer and 4 for the gift offer. The values are already in
    // place while the video is still playing.
    EXPECT_EQ(Params::adsPlacement, 5);
    EXPECT_EQ(Params::fuelGiftCount, 25);
    EXPECT_EQ(Params::typeOfGift, 0);
    ASSERT_TRUE(h.app().ads()->RewardedVideoOpen());
    EXPECT_FALSE(Shown("FuelOfferWindow/Panel/NoVideo"));
    h.Wait(HouseAds::kVideoSeconds);
    h.Frames(1);  // the reward lands at the frame after the video ends
    // The 3 units stored at the start plus the 25 granted make 28. Placement then returns to 0, so
    // the reward is no longer pending.
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 28);
    EXPECT_EQ(Params::adsPlacement, 0);
    ASSERT_TRUE(Shown("FuelOfferWindow/Reward"));
    EXPECT_EQ(h.Get<Text>(kRoot + "FuelOfferWindow/Reward/Panel/Amount")->text, "25");
    EXPECT_EQ(h.Get<Image>(kRoot + "FuelOfferWindow/Reward/Panel/Icon")->sprite.path(), "images/icons/gas");
    h.Wait(0.4);
    h.Tap(kRoot + "FuelOfferWindow/Reward/Panel/Collect");
    EXPECT_FALSE(Shown("FuelOfferWindow"));
}

TEST_F(OfferTest, AGiftVideoClosedEarlyGrantsNothingAndTheOfferStaysOpen) {
    Prefs::SetInt(keys::Fuel, 3);
    Prefs::SetInt(keys::Money, 40);
    // The balance lives both in Prefs and in PlayerStats, so the test sets the two to the same
    // figure.
    PlayerStats::money = 40;
    Show(Ref<GameObject>(h.Find(kRoot + "GiftOfferWindow")), true);
    h.Wait(0.4);
    h.Tap(kRoot + "GiftOfferWindow/Panel/Accept");
    ASSERT_TRUE(h.app().ads()->RewardedVideoOpen());
    h.Wait(5);
    h.Tap("Ads/Rewarded/Panel/Card/Close");
    // Waits the full length of a video after closing it, so a reward that still arrived late would
    // be caught by the checks below.
    h.Wait(HouseAds::kVideoSeconds);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 3);
    EXPECT_EQ(PlayerStats::money, 40);
    EXPECT_EQ(Params::adsPlacement, 4);  // left for a video watched to the end
    EXPECT_TRUE(Shown("GiftOfferWindow/Panel"));
    EXPECT_FALSE(Shown("GiftOfferWindow/Reward"));
}

TEST_F(OfferTest, TheGiftIsDrawnBeforeTheVideoFromItsRangesAndEachPressDrawsAgain) {
    OfferManager* gift = Offer("GiftOfferWindow");
    std::set<int> fuel, coins;
    // Fixed seeds make the draws the same on every run, and 400 of them are enough to meet each of
    // the 5 fuel amounts and 11 coin amounts.
    for (int seed = 0; seed < 400; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        // Both counts are reset to -1 before a press. The one that still holds -1 afterwards shows
        // that a press draws a single kind of gift.
        Params::fuelGiftCount = Params::coinsGiftCount = -1;
        gift->ShowAds();
        EXPECT_EQ(Params::adsPlacement, 4);
        ASSERT_EQ(Params::typeOfGift, gift->randomX);
        if (gift->randomX == 0) {
            fuel.insert(Params::fuelGiftCount);
            EXPECT_EQ(Params::coinsGiftCount, -1);
        } else {
            coins.insert(Params::coinsGiftCount);
            EXPECT_EQ(Params::fuelGiftCount, -1);
        }
    }
    // Comparing whole sets checks both ends of the range and the values between: fuel runs from 8
    // to 12 and coins from 25 to 35, ends included. A value outside or one never drawn would fail.
    EXPECT_EQ(fuel, (std::set<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(coins, (std::set<int>{25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
}

TEST_F(OfferTest, TheRewardWindowShowsTheDrawnGift) {
    OfferManager* gift = Offer("GiftOfferWindow");
    struct Case {
        int type, fuelCount, coinsCount;
        const char* text;
        const char* icon;
    };
    // Both counts are filled in either case, so the amount shown proves that the type chooses
    // between them: type 0 shows 11 with the gas icon, type 1 shows 30 with the dollar icon.
    for (const Case& c : {Case{0, 11, 30, "11", "images/icons/gas"}, Case{1, 11, 30, "30", "images/icons/dollar"}}) {
        Params::typeOfGift = c.type;
        Params::fuelGiftCount = c.fuelCount;
        Params::coinsGiftCount = c.coinsCount;
        gift->ShowRewardWindow();
        EXPECT_EQ(h.Get<Text>(kRoot + "GiftOfferWindow/Reward/Panel/Amount")->text, c.text);
        EXPECT_EQ(h.Get<Image>(kRoot + "GiftOfferWindow/Reward/Panel/Icon")->sprite.path(), c.icon);
    }
    Params::typeOfGift = 7;  // any other kind leaves the window as it was
    gift->ShowRewardWindow();
    // The "30" is left over from the last case of the loop.
    EXPECT_EQ(h.Get<Text>(kRoot + "GiftOfferWindow/Reward/Panel/Amount")->text, "30");
}

TEST_F(OfferTest, BackClosesAnOpenOfferBeforeTheScreen) {
    // A won level counts toward the gift offer too: 6 + 1 reaches 7 here without a failure.
    Params::adsCounter = 6;
    Params::guess = true;
    go->ShowGameOverScreen();
    ASSERT_TRUE(Shown("GiftOfferWindow"));
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_FALSE(Shown("GiftOfferWindow"));
    // The single key press is used up by the offer, so the game scene stays loaded.
    EXPECT_EQ(h.world().sceneName(), "Game");
}

}  // namespace
}  // namespace vorna
