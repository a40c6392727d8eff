// The house ads' cards on the real scenes: one controller for the whole run, the banner kept
// over every scene, and full-screen cards that take every tap and the back key until closed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/platform/HouseAds.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Checks the ad cards by what is visible in loaded scenes: the lasting banner, the rewarded video
// with its countdown, and the interstitial. Some taps are aimed at controls beneath an open card,
// and their missing effect shows that the card took them. The rewarded tests share a fixture that
// leaves the video open and the earlier money noted. A path that finds no object counts as not
// shown, so a false result alone does not prove that the object exists.
bool Shown(GameHarness& h, const std::string& path) {
    GameObject* o = h.Find(path);
    return o && o->activeInHierarchy();
}

TEST(HouseAdCards, OneControllerServesTheWholeRunAndTheBannerStaysUpAcrossScenes) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(2);
    AppodealManager* first = AppodealManager::Live();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Shown(h, "Ads/Banner/Panel"));
    EXPECT_FALSE(h.Get<Text>("Ads/Banner/Panel/Title")->text.empty());
    EXPECT_FALSE(Shown(h, "Ads/Interstitial/Panel"));
    EXPECT_FALSE(Shown(h, "Ads/Rewarded/Panel"));
    for (const char* scene : {"Levels", "Timer", "Collection"}) {
        ASSERT_TRUE(h.Load(scene));
        h.Frames(1);
        // The same pointer shows that the first controller survived the load; the count of one
        // shows that the new scene did not bring another beside it.
        EXPECT_EQ(AppodealManager::Live(), first) << scene;
        EXPECT_EQ(h.world().FindObjectsOfType<AppodealManager>().size(), 1u) << scene;
        EXPECT_TRUE(Shown(h, "Ads/Banner/Panel")) << scene;
    }
    // Four scenes were loaded but the banner was shown once: it stayed up instead of being shown
    // anew by each scene.
    EXPECT_EQ(h.app().ads()->BannersShown(), 1);
}

class MenuVideo : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::SetInt(keys::Complete_Tutorial, 1);
        ASSERT_TRUE(h.Load("Main_menu"));
        h.Frames(2);
        h.Tap("Canvas/Menu/Home/Shop");
        h.Wait(0.4);
        // Read before the video opens, so that a test can tell a reward of 25 from no reward.
        money = PlayerStats::money;
        h.Tap("Popups/ShopPopup/Panel/FreeCoins");
        ASSERT_TRUE(Shown(h, "Ads/Rewarded/Panel"));
    }
    std::string Seconds() { return h.Get<Text>("Ads/Rewarded/Panel/Card/Ring/Inner/Seconds")->text; }

    GameHarness h;
    int money = 0;
};

TEST_F(MenuVideo, TheCardCountsDownAndTakesTheTapsMeantForTheShopBeneath) {
    EXPECT_EQ(Seconds(), "15");
    // 15 seconds less 7 leaves 8 on the card; the wait of 8 further down uses up the rest and
    // closes it.
    h.Wait(7);
    EXPECT_EQ(Seconds(), "8");
    h.Tap("Popups/ShopPopup/Panel/NoAdsRow");
    EXPECT_FALSE(Shown(h, "LocalStoreSheet/Sheet"));
    h.Wait(8);
    EXPECT_FALSE(Shown(h, "Ads/Rewarded/Panel"));
    h.Frames(1);
    EXPECT_EQ(PlayerStats::money, money + 25);
    EXPECT_TRUE(Shown(h, "Popups/RewardPopup"));
}

TEST_F(MenuVideo, BackClosesTheVideoWithNoRewardAndLeavesTheShopOpen) {
    h.Wait(3);
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_FALSE(Shown(h, "Ads/Rewarded/Panel"));
    EXPECT_TRUE(Shown(h, "Popups/ShopPopup"));
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    // Waits the video's full length again, so a countdown still running behind the closed card
    // would pay out and fail the next check.
    h.Wait(15);
    EXPECT_EQ(PlayerStats::money, money);
    EXPECT_EQ(Params::adsPlacement, 3);
    EXPECT_TRUE(Log::Contains("RewardedVideo closed"));
    // A second video can be watched right away.
    h.Tap("Popups/ShopPopup/Panel/FreeCoins");
    EXPECT_TRUE(Shown(h, "Ads/Rewarded/Panel"));
}

TEST(HouseAdCards, AnInterstitialCoversTheGameUntilItsCloseOrBack) {
    GameHarness h("comparison");
    Params::levelMode = 1;
    Params::maxCountCars = 1;
    ASSERT_TRUE(h.Load("Game"));
    // Gives the question time to start taking input; the tap below proves nothing unless the
    // canvas could have accepted an answer.
    h.Wait(4.5);
    // The first card is made ready by hand; the second one below waits out the interval instead.
    AppodealManager::Live()->interstitialTimerReady = true;
    AppodealManager::Live()->ShowInterstitial();
    h.Frames(1);
    ASSERT_TRUE(Shown(h, "Ads/Interstitial/Panel"));
    EXPECT_EQ(h.Get<Text>("Ads/Interstitial/Panel/Card/Title")->text, Localization::Get("DUEL"));
    // Taps meant for the question reach the card.
    ASSERT_TRUE(h.Get<Canvas>("Canvas")->inputEnabled);
    h.Tap("Canvas/Game/Card_1/Body");
    EXPECT_TRUE(h.Get<Canvas>("Canvas")->inputEnabled);  // an answer would have switched it off
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_FALSE(Shown(h, "Ads/Interstitial/Panel"));
    EXPECT_EQ(h.world().sceneName(), "Game");
    EXPECT_TRUE(Log::Contains("Interstitial closed"));

    // The next one, a full interval later, shows the next card and closes by its control.
    h.Wait(AppodealManager::kTimeToIntAds);
    AppodealManager::Live()->ShowInterstitial();
    h.Frames(1);
    ASSERT_TRUE(Shown(h, "Ads/Interstitial/Panel"));
    EXPECT_EQ(h.Get<Text>("Ads/Interstitial/Panel/Card/Title")->text, Localization::Get("PUZZLE"));
    h.Tap("Ads/Interstitial/Panel/Card/Close");
    EXPECT_FALSE(Shown(h, "Ads/Interstitial/Panel"));
}

}  // namespace
}  // namespace vorna
