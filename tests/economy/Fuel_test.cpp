// Fuel spent by a failed level on the real "Game" scene, and the money bar's repair.
#include <gtest/gtest.h>

#include "economy/FuelManager.h"
#include "economy/MoneyBarManager.h"
#include "engine/platform/HouseAds.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "quiz/GameOver.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Fails or wins a level on the game scene and follows what that does to the fuel count, the
// advertising counter, input on the game-over canvas and the move to the timer scene. The stored
// count is set after the scene has loaded, then Fail marks the answer wrong and shows the
// game-over screen, which does the spending. A separate test loads the timer scene with different
// stored counts and checks what the money bar shows and writes back.
class FuelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        ASSERT_TRUE(h.Load("Game"));
        // Past the advertising controller's first interval, so an interstitial may come.
        ASSERT_NE(AppodealManager::Live(), nullptr);
        AppodealManager::Live()->interstitialTimerReady = true;
        go = h.Get<GameOver>("GameOverCanvas/GameOver");
        ASSERT_NE(go, nullptr);
        h.Wait(4.5);  // the question's own input block is over
    }
    void Fail() {
        Params::guess = false;
        go->ShowGameOverScreen();
    }
    bool GameOverTakesTaps() { return h.Get<Canvas>("GameOverCanvas")->inputEnabled; }

    GameHarness h{"comparison"};
    GameOver* go = nullptr;
};

TEST_F(FuelTest, LastUnitLocksTheScreenAndOpensTheTimerAfterOneAndAHalfSeconds) {
    Prefs::SetInt(keys::Fuel, 1);
    Params::adsCounter = 0;
    Fail();
    EXPECT_EQ(Params::fuelCount, 0);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel, -99), 0);
    // The failure that uses up the fuel does not count toward the gift offer and opens no
    // interstitial, unlike one that leaves fuel over.
    EXPECT_EQ(Params::adsCounter, 0);
    EXPECT_FALSE(h.app().ads()->InterstitialOpen());
    EXPECT_FALSE(GameOverTakesTaps());
    EXPECT_EQ(h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/FuelLeft/FuelLeftCount")->text, "0");
    // The two waits bracket the delay of 1.5 seconds: at 1.4 the game scene is still there, at 1.6
    // the timer has replaced it.
    h.Wait(1.4);
    EXPECT_EQ(h.world().sceneName(), "Game");
    h.Wait(0.2);
    EXPECT_EQ(h.world().sceneName(), "Timer");
}

TEST_F(FuelTest, FuelLeftCountsTowardTheOfferAndAsksForAnInterstitial) {
    Prefs::SetInt(keys::Fuel, 2);
    Params::adsCounter = 0;
    Fail();
    EXPECT_EQ(Params::fuelCount, 1);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 1);
    EXPECT_EQ(Params::adsCounter, 1);
    EXPECT_TRUE(h.app().ads()->InterstitialOpen());
    EXPECT_TRUE(GameOverTakesTaps());
    h.Wait(2);
    EXPECT_EQ(h.world().sceneName(), "Game");
}

TEST_F(FuelTest, TheSeventhCountedLevelByAFailureOpensTheGiftOffer) {
    Prefs::SetInt(keys::Fuel, 10);
    // One more counted level makes 6 + 1 = 7, which opens the offer and sets the counter back to
    // 0.
    Params::adsCounter = 6;
    Fail();
    EXPECT_EQ(Params::adsCounter, 0);
    EXPECT_TRUE(h.Find("GameOverCanvas/GameOver/GiftOfferWindow")->activeSelf());
}

TEST_F(FuelTest, AVipCardNeverSpendsFuel) {
    Prefs::SetInt(keys::Vip, 1);
    Prefs::SetInt(keys::Fuel, 1);
    // With a single unit stored, the first of these failures would already empty the tank if the
    // card were ignored.
    for (int i = 0; i < 3; ++i) {
        Fail();
        h.Frames(2);
    }
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 1);
    EXPECT_FALSE(h.Find("GameOverCanvas/GameOver/FuelManager")->activeSelf());
    h.Wait(2);
    EXPECT_EQ(h.world().sceneName(), "Game");
}

TEST_F(FuelTest, AWonLevelSpendsNothing) {
    Prefs::SetInt(keys::Fuel, 3);
    Params::guess = true;
    go->ShowGameOverScreen();
    h.Wait(2);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 3);
    EXPECT_FALSE(h.Find("GameOverCanvas/GameOver/FuelManager")->activeSelf());
}

TEST_F(FuelTest, ACountAlreadyAtZeroGoesNegativeAndLeavesTheScreenUsable) {
    Prefs::SetInt(keys::Fuel, 0);
    Fail();
    // The lock and the move to the timer belong to a count that arrives at 0, as 1 does. Going
    // from 0 to -1 triggers neither.
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), -1);
    EXPECT_TRUE(GameOverTakesTaps());
    h.Wait(2);
    EXPECT_EQ(h.world().sceneName(), "Game");
}

TEST(MoneyBar, ANegativeStoredCountBecomesSevenAndOthersAreLoaded) {
    struct Case {
        std::optional<int> stored;
        int shown;
        std::optional<int> written;
    };
    // The fields are stored, shown and written. The last case has no stored count: the bar shows
    // 15 and the key must stay absent. Both negative counts are shown as 7 and saved as 7.
    for (const Case& c : {Case{-1, 7, 7}, Case{-40, 7, 7}, Case{0, 0, 0}, Case{12, 12, 12}, Case{{}, 15, {}}}) {
        // Each case gets its own harness, because the last one needs a profile without the fuel
        // key that earlier cases wrote.
        GameHarness h;
        if (c.stored) Prefs::SetInt(keys::Fuel, *c.stored);
        ASSERT_TRUE(h.Load("Timer"));
        h.Frames(1);
        EXPECT_EQ(Params::fuelCount, c.shown);
        EXPECT_EQ(h.Get<Text>("Canvas/MoneyBar/FuelCount")->text, std::to_string(c.shown));
        if (c.written)
            EXPECT_EQ(Prefs::GetInt(keys::Fuel, -99), *c.written);
        else
            EXPECT_FALSE(Prefs::HasKey(keys::Fuel));
    }
}

}  // namespace
}  // namespace vorna
