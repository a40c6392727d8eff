// The game-over screen on the real "Game" scene: rewards, levels, counters and offers.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "quiz/GameOver.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Stands in for the store's review flow: counts the requests it gets.
class ReviewProbe : public Component {
    VORNA_COMPONENT(ReviewProbe)
public:
    int requests = 0;
    void RatingRequest() { ++requests; }
};
VORNA_REGISTER(ReviewProbe, Component) { t.Op("RatingRequest", &ReviewProbe::RatingRequest); }

class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        ASSERT_TRUE(h.Load("Game"));
        go = h.Get<GameOver>("GameOverCanvas/GameOver");
        ASSERT_NE(go, nullptr);
        offer = h.world().CreateObject("Offer");
        offer->SetActive(false);
        fuelOffer = h.world().CreateObject("FuelOffer");
        fuelOffer->SetActive(false);
        go->offerWindow = offer;
        go->fuelOfferWindow = fuelOffer;
    }
    void Screen(bool correct) {
        Params::guess = correct;
        go->ShowGameOverScreen();
    }
    bool Shown(const std::string& path) { return h.Find(path)->activeInHierarchy(); }

    GameHarness h{"comparison"};
    GameOver* go = nullptr;
    GameObject* offer = nullptr;
    GameObject* fuelOffer = nullptr;
};

TEST_F(GameOverTest, CorrectAnswerPaysCoinByCoinThenWritesMoneyAndRaisesTheLevel) {
    Prefs::SetInt(keys::CurrentMode, 1);
    Screen(true);
    EXPECT_EQ(Params::levelCount, 2);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 2);
    EXPECT_FALSE(Prefs::HasKey(keys::CurrentMode));
    EXPECT_FALSE(Params::guess);
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen/Panel/Continue"));
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/Screen/Panel/Restart"));
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen/Panel/Prize"));
    EXPECT_EQ(h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/Level/Number")->text, "1");
    h.Wait(0.65);
    EXPECT_EQ(PlayerStats::money, 20);
    h.Wait(0.45);
    EXPECT_EQ(PlayerStats::money, 24);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 24);
    EXPECT_EQ(h.Get<Text>("GameOverCanvas/GameOver/Screen/Panel/Balance/Amount")->text, "24");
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
    EXPECT_EQ(Prefs::GetInt(keys::CurrentMode), 1);
    h.Wait(2);
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
}

TEST_F(GameOverTest, VipPlayerIsNeverChargedFuelNorCountedForTheFuelOffer) {
    Prefs::SetInt(keys::Vip, 1);
    Prefs::SetInt(keys::FuelOfferCounter, 19);
    Screen(false);
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/FuelManager"));
    EXPECT_FALSE(fuelOffer->activeSelf());
    EXPECT_EQ(Prefs::GetInt(keys::FuelOfferCounter), 19);
}

TEST_F(GameOverTest, TwentiethScreenShowsTheFuelOfferAndStartsCountingAgain) {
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
    Params::adsCounter = 6;
    Screen(true);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_EQ(Params::adsCounter, 0);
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
    Screen(true);
    Screen(true);
    EXPECT_EQ(probe->requests, 1);
    EXPECT_EQ(Params::rateUsCounter, 10);
}

TEST_F(GameOverTest, NotificationPromptIsMarkedAfterACorrectAnswerAtLevelTwoOnly) {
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
    EXPECT_FALSE(Prefs::HasKey(keys::CurrentLevel));
    h.Wait(1.2);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 24);
}

TEST_F(GameOverTest, LeavingDuringTheCountDownKeepsTheCoinsAlreadyMoved) {
    Screen(true);
    h.Wait(0.85);
    const int moved = PlayerStats::money - 20;
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 4);
    h.world().RequestLoad("Empty");
    h.Frames(1);
    ASSERT_EQ(h.world().sceneName(), "Empty");
    h.Wait(2);
    EXPECT_EQ(PlayerStats::money, 20 + moved);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));  // written with the next change of the balance
}

TEST(Wallet, FreshInstallShowsTwentyCoinsWithoutWritingAndRefusesACharge) {
    GameHarness h;
    PlayerStats::Load();
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    EXPECT_FALSE(PlayerStats::Change(-21));
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    EXPECT_TRUE(PlayerStats::Change(-20));
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 0);
    Prefs::SetInt(keys::Money, 77);
    PlayerStats::Load();
    EXPECT_EQ(PlayerStats::money, 77);
}

}  // namespace
}  // namespace vorna
