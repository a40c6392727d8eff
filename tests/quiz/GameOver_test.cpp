// The game-over screen on the real "Game" scene: rewards, levels, counters and offers.
#include "quiz/GameOver.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Stands in for the store's review flow: counts the requests it gets.
class ReviewProbe : public Component {
    // Registered as a component type so that a test can add it to an object of the scene's world.
    VORNA_COMPONENT(ReviewProbe)
public:
    int requests = 0;
    void RatingRequest() { ++requests; }
};
// Binds the counting method to the name RatingRequest, so a caller that holds the probe only as a
// component can still reach it.
VORNA_REGISTER(ReviewProbe, Component) { t.Op("RatingRequest", &ReviewProbe::RatingRequest); }

// Loads the "Game" scene before each test and keeps direct pointers to the screen and to two
// substitute offer windows. The tests drive it through Screen() and then read the labels, the
// statics in Params and PlayerStats, and the saved values.
class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are set before the load, so the scene already finds them when it starts.
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        ASSERT_TRUE(h.Load("Game"));
        go = h.Get<GameOver>("GameOverCanvas/GameOver");
        ASSERT_NE(go, nullptr);
        // Both windows start inactive, so a later activeSelf() of true can only mean that the
        // screen opened them.
        offer = h.world().CreateObject("Offer");
        offer->SetActive(false);
        fuelOffer = h.world().CreateObject("FuelOffer");
        fuelOffer->SetActive(false);
        go->offerWindow = offer;
        go->fuelOfferWindow = fuelOffer;
    }
    void Screen(bool correct) {
        // The screen takes the result from this flag and clears it after a correct answer, so it
        // has to be set again before each opening.
        Params::guess = correct;
        go->ShowGameOverScreen();
    }
    // A hidden parent counts as hidden too. The path must exist, because the result of Find is
    // used without a check.
    bool Shown(const std::string& path) { return h.Find(path)->activeInHierarchy(); }

    // The framework builds one fixture object per test, so each test gets its own harness. The
    // pointers below lead into its world and are valid only after SetUp.
    GameHarness h{"comparison"};
    GameOver* go = nullptr;
    GameObject* offer = nullptr;
    GameObject* fuelOffer = nullptr;
};

TEST_F(GameOverTest, CorrectAnswerWritesTheWholeRewardWithTheLevelAndCountsItOutForTheEye) {
    // Saved beforehand so that its removal by a correct answer can be seen below.
    Prefs::SetInt(keys::CurrentMode, 1);
    Screen(true);
    // Saved in the same step as the level, before any frame: a kill now loses nothing.
    EXPECT_EQ(PlayerStats::money, 24);
    // The wallet starts at 20 and the answer pays 4, so memory and storage both hold 24.
    EXPECT_EQ(Prefs::GetInt(keys::Money), 24);
    EXPECT_EQ(Params::levelCount, 2);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 2);
    EXPECT_FALSE(Prefs::HasKey(keys::CurrentMode));
    EXPECT_FALSE(Params::guess);
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen/Panel/Continue"));
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/Screen/Panel/Restart"));
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen/Panel/Prize"));
    // The label names the level just answered, 1, although levelCount has already moved on to 2.
    EXPECT_EQ(h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/Level/Number")->text, "1");
    const std::string balance = "GameOverCanvas/GameOver/Screen/Panel/Balance/Amount";
    const std::string prize = "GameOverCanvas/GameOver/Screen/Panel/Prize/Amount";
    // Only the label runs behind. It still reads 20 at 0.65 s, 21 at 0.8 s and 24 at 1.1 s, while
    // the wallet has held 24 since the start.
    h.Wait(0.65);
    EXPECT_EQ(h.Get<Text>(balance)->text, "20");
    h.Wait(0.15);
    EXPECT_EQ(h.Get<Text>(balance)->text, "21");
    h.Wait(0.3);
    EXPECT_EQ(h.Get<Text>(balance)->text, "24");
    // What was won stays on the screen once the count-down has ended.
    EXPECT_EQ(h.Get<Text>(prize)->text, "4");
    // The count-out must not pay again: adding its four steps to the wallet would give 28 here.
    EXPECT_EQ(PlayerStats::money, 24);
}

TEST_F(GameOverTest, WrongAnswerShowsFailedChargesFuelAndKeepsTheMode) {
    Prefs::SetInt(keys::CurrentMode, 1);
    Screen(false);
    Text* headline = h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/Headline");
    EXPECT_EQ(headline->text, "FAILED!");
    EXPECT_EQ(headline->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen/Panel/Restart"));
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/Screen/Panel/Prize"));
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/FuelManager"));
    EXPECT_EQ(Params::levelCount, 1);
    // The mode stays saved after a failure, because a restart replays it.
    EXPECT_EQ(Prefs::GetInt(keys::CurrentMode), 1);
    // Longer than the count-out of a won screen, so a late payment would show up in the next two
    // checks.
    h.Wait(2);
    EXPECT_EQ(PlayerStats::money, 20);
    // The 20 is the starting value held in memory; a wrong answer writes no balance at all.
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
}

TEST_F(GameOverTest, VipPlayerIsNeverChargedFuelNorCountedForTheFuelOffer) {
    Prefs::SetInt(keys::Vip, 1);
    // One short of the limit: for a player without VIP this screen would be the twentieth and open
    // the offer.
    Prefs::SetInt(keys::FuelOfferCounter, 19);
    Screen(false);
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/FuelManager"));
    EXPECT_FALSE(fuelOffer->activeSelf());
    EXPECT_EQ(Prefs::GetInt(keys::FuelOfferCounter), 19);
}

TEST_F(GameOverTest, TwentiethScreenShowsTheFuelOfferAndStartsCountingAgain) {
    // The count goes on from the saved value: 18 becomes 19 without an offer, then 20 opens it and
    // goes back to 0. Wrong and correct answers both count.
    Prefs::SetInt(keys::FuelOfferCounter, 18);
    Screen(false);
    EXPECT_FALSE(fuelOffer->activeSelf());
    EXPECT_EQ(Params::fuelOfferCounter, 19);
    Screen(true);
    EXPECT_TRUE(fuelOffer->activeSelf());
    EXPECT_EQ(Params::fuelOfferCounter, 0);
    EXPECT_EQ(Prefs::GetInt(keys::FuelOfferCounter), 0);
}

TEST_F(GameOverTest, SeventhCountedScreenOpensTheOfferWindowOnlyWhenExactlySeven) {
    // 6 + 1 gives 7, which opens the window and resets the counter. Further down, 8 + 1 gives 9,
    // so nothing opens and the count simply goes on.
    Params::adsCounter = 6;
    Screen(true);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_EQ(Params::adsCounter, 0);
    // Closed by hand, or the window opened by the first half would still be active in the last
    // check.
    offer->SetActive(false);
    Params::adsCounter = 8;  // passed 7 elsewhere without a check
    Screen(true);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(Params::adsCounter, 9);
}

TEST_F(GameOverTest, EighthCorrectAnswerOfTheRunRequestsTheReviewOnce) {
    auto* probe = h.world().CreateObject("Review")->AddComponent<ReviewProbe>();
    go->GoogleInAppReview_ = probe;
    for (int i = 1; i <= 7; ++i) Screen(true);
    EXPECT_EQ(probe->requests, 0);
    Screen(true);
    EXPECT_EQ(probe->requests, 1);
    // The counter is not reset by the request. It goes on to 9 and 10, and neither value asks
    // again.
    Screen(true);
    Screen(true);
    EXPECT_EQ(probe->requests, 1);
    EXPECT_EQ(Params::rateUsCounter, 10);
}

TEST_F(GameOverTest, NotificationPromptIsMarkedAfterACorrectAnswerAtLevelTwoOnly) {
    // Level 3 has to come first: once level 2 has written the key, its absence could no longer be
    // checked.
    Params::levelCount = 3;
    Screen(true);
    EXPECT_FALSE(Prefs::HasKey(keys::PushShow));
    Params::levelCount = 2;
    Screen(true);
    EXPECT_TRUE(Prefs::HasKey(keys::PushShow));
}

TEST_F(GameOverTest, BrandModePaysWithoutShowingOrChangingTheLevel) {
    Params::isBrandCategory = true;
    Params::levelCount = 5;
    Screen(true);
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/Screen/Panel/Level"));
    EXPECT_EQ(Params::levelCount, 5);
    // The level is neither raised nor saved in this mode, yet the usual 4 coins are still paid.
    EXPECT_FALSE(Prefs::HasKey(keys::CurrentLevel));
    h.Wait(1.2);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 24);
}

TEST_F(GameOverTest, LeavingContinuingOrQuittingDuringTheCountDownKeepsTheWholeReward) {
    struct Case {
        const char* how;
        double after;  // seconds after the screen opened
        std::function<void(GameHarness&, GameOver*)> leave;
    };
    // The label turns from 20 to 21 between 0.65 and 0.8 s, so the timed cases leave around the
    // first step and "quick continue" leaves before it.
    const Case cases[] = {
        {"exit", 0.85, [](GameHarness&, GameOver* g) { g->Exit(); }},
        {"quick continue", 0.0, [](GameHarness&, GameOver* g) { g->Continue(); }},
        {"quit", 0.75, [](GameHarness& harness, GameOver*) { harness.world().NotifyQuit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case may have left the scene, so it is loaded again and go and both offer
        // windows are replaced by fresh objects.
        SetUp();
        // Back to 20 with no saved value, so the 24 below can only come from this case and not
        // from the one before.
        PlayerStats::money = 20;
        Prefs::DeleteKey(keys::Money);
        Screen(true);
        h.Wait(c.after);
        c.leave(h, go);
        // Gives a requested scene change time to happen before the balance is checked.
        h.Frames(2);
        EXPECT_EQ(PlayerStats::money, 24);
        EXPECT_EQ(Prefs::GetInt(keys::Money), 24);
        PlayerStats::Load();  // as the next start reads it
        EXPECT_EQ(PlayerStats::money, 24);
    }
}

TEST_F(GameOverTest, HugeSavedValuesStopAtTheLimitInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Params::levelCount = kMax;
    // A reward of 4 would pass the limit by 3, so the balance has to stop at kMax. Overflow of a
    // signed int is undefined in C++, so the limit must be applied before the addition.
    PlayerStats::money = kMax - 1;
    Prefs::SetInt(keys::FuelOfferCounter, kMax);
    Params::adsCounter = kMax;
    Params::rateUsCounter = kMax;
    Screen(true);
    EXPECT_EQ(Params::levelCount, kMax);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), kMax);
    EXPECT_EQ(PlayerStats::money, kMax);
    EXPECT_EQ(Prefs::GetInt(keys::Money), kMax);
    // The counter stays at the limit instead of going back to 0, so the fuel offer too depends on
    // reaching exactly 20, not on passing it.
    EXPECT_EQ(Params::fuelOfferCounter, kMax);
    EXPECT_EQ(Params::adsCounter, kMax);
    EXPECT_EQ(Params::rateUsCounter, kMax);
    h.Wait(1.5);
    EXPECT_EQ(h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/Balance/Amount")->text, std::to_string(kMax));
}

// A restart into a scene that cannot be loaded, and the levels screen likewise damaged.
TEST(GameOverRefused, ARefusedSceneChangeKeepsThePanelOpenAndSaysSo) {
    GameHarness h("comparison:" + std::string(VORNA_TEST_FIXTURES) + "/refused_scenes");
    Params::levelMode = 1;
    Params::maxCountCars = 1;
    ASSERT_TRUE(h.Load("Game"));
    Prefs::SetInt(keys::CurrentMode, 6);  // the restart replays the power quiz
    // A wrong answer is what makes the screen show the Restart button tapped below.
    Params::guess = false;
    h.Get<GameOver>("GameOverCanvas/GameOver")->ShowGameOverScreen();
    h.Wait(1);
    h.Tap("GameOverCanvas/GameOver/Screen/Panel/Restart");
    h.Wait(2);
    EXPECT_EQ(h.world().sceneName(), "Game");
    EXPECT_TRUE(h.Find("GameOverCanvas/GameOver/Screen")->activeInHierarchy());
    // Stops the test here if the notice does not exist, since the next lines use it without a
    // check.
    ASSERT_NE(h.Find("Notice/Panel"), nullptr);
    EXPECT_TRUE(h.Find("Notice/Panel")->activeInHierarchy());
    EXPECT_EQ(h.Get<Text>("Notice/Panel/Text")->text, "This screen could not be opened.");
    // The notice is still visible two seconds after the tap and has to be gone by the third.
    h.Wait(1);
    EXPECT_FALSE(h.Find("Notice/Panel")->activeInHierarchy());
    // The panel still answers.
    h.Tap("GameOverCanvas/GameOver/Screen/Panel/Menu");
    h.Frames(2);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
}

TEST(Wallet, FreshInstallShowsTwentyCoinsWithoutWritingAndRefusesACharge) {
    GameHarness h;
    PlayerStats::Load();
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    // 21 is more than the 20 held, so the charge returns false and changes neither memory nor
    // storage. Exactly 20 is accepted and leaves 0.
    EXPECT_FALSE(PlayerStats::Change(-21));
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    EXPECT_TRUE(PlayerStats::Change(-20));
    // The default of -1 tells a saved 0 apart from a missing key.
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 0);
    PlayerStats::money = std::numeric_limits<int>::max() - 2;
    // Adding 25 at two below the limit is cut to 2, and the change still counts as done.
    EXPECT_TRUE(PlayerStats::Change(25));
    EXPECT_EQ(Prefs::GetInt(keys::Money), std::numeric_limits<int>::max());
    // Written past PlayerStats, so the 77 can reach memory only through Load().
    Prefs::SetInt(keys::Money, 77);
    PlayerStats::Load();
    EXPECT_EQ(PlayerStats::money, 77);
}

}  // namespace
}  // namespace vorna
