// The drag race on the real "Race" scene: gear ratings, the computer cars' bands, the
// camera push, holding the cars still, the log of the second computer car, the same
// result at any frame rate, the reward; and the garage's building steps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "race/Enemy.h"
#include "race/GarageManager.h"
#include "race/GearManager.h"
#include "race/PlayerRace.h"
#include "race/RaceManager.h"
#include "race/RaceRules.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::FreshDir;

// The real game headless at a chosen frame step (the shared harness runs at 60 frames a second).
class GameHarness {
public:
    explicit GameHarness(const std::string& = "", std::uint64_t seed = 1, double step = 1.0 / 60.0) : step_(step) {
        Params::ResetForTests();
        Log::Clear();
        AppOptions o;
        o.headless = true;
        o.profile = FreshDir("race-profile");
        o.seed = seed;
        o.logEcho = 0;
        o.step = step;
        o.assets = VORNA_SOURCE_ASSETS;
        app_ = std::make_unique<Application>(o);
        std::string error;
        EXPECT_TRUE(app_->Init(error)) << error;
    }
    World& world() { return app_->world(); }
    bool Load(const std::string& scene) {
        std::string error;
        const bool loaded = app_->LoadFirstScene(scene, error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Frame();
    }
    void Wait(double seconds) { Frames(static_cast<int>(std::ceil(seconds / step_ - 1e-9))); }
    GameObject* Find(const std::string& path) { return world().Find(path, true); }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    double step_;
    std::unique_ptr<Application> app_;
};

TEST(GearRating, FillAmountsRateAsTheTableSays) {
    struct Case {
        float fill;
        const char* text;  // nullptr: no rating
        float bonus;
    };
    const Case cases[] = {
        {0.0f, "BAD", 0.9f},        {0.005f, "BAD", 0.9f},     {0.0055f, nullptr, 0},     {0.006f, "VORNA!", 1.6f},
        {0.04f, "VORNA!", 1.6f},    {0.05f, "PERFECT!", 1.5f}, {0.08f, "PERFECT!", 1.5f}, {0.1f, "EXCELLENT!", 1.4f},
        {0.2f, "EXCELLENT!", 1.4f}, {0.205f, nullptr, 0},      {0.21f, nullptr, 0},       {0.25f, "GOOD!", 1.3f},
        {0.3f, "GOOD!", 1.3f},      {0.4f, "OK!", 1.1f},       {0.5f, "OK!", 1.1f},       {0.75f, "BAD", 1.0f},
        {1.0f, "BAD", 1.0f},
    };
    for (const Case& c : cases) {
        auto r = race::RateGear(c.fill);
        if (!c.text) {
            EXPECT_FALSE(r) << c.fill;
            continue;
        }
        ASSERT_TRUE(r) << c.fill;
        EXPECT_STREQ(r->text, c.text) << c.fill;
        EXPECT_FLOAT_EQ(r->bonus, c.bonus) << c.fill;
    }
    EXPECT_FALSE(race::RateGear(0.4f)->translated());
}

TEST(RaceBands, LevelsPickBandsAndCameraFactors) {
    struct Case {
        int level;
        float min, max;  // 0: no band
        float camera;    // 0: no push
    };
    const Case cases[] = {{0, 1.2f, 1.5f, 0},       {1, 1.2f, 1.5f, 3.22f},
                          {10, 1.2f, 1.5f, 3.22f},  {11, 1.25f, 1.7f, 3.22f},
                          {15, 1.25f, 1.7f, 3.25f}, {25, 1.25f, 1.7f, 3.27f},
                          {26, 1.35f, 1.7f, 3.27f}, {31, 1.35f, 1.7f, 3.32f},
                          {50, 1.35f, 1.7f, 3.33f}, {51, 0, 0, 0}};
    for (const Case& c : cases) {
        auto band = race::EnemyBand(c.level);
        EXPECT_EQ(band.has_value(), c.min > 0) << c.level;
        if (band) {
            EXPECT_FLOAT_EQ(band->min, c.min) << c.level;
            EXPECT_FLOAT_EQ(band->max, c.max) << c.level;
        }
        auto cam = race::CameraFactor(c.level, false);
        EXPECT_EQ(cam.has_value(), c.camera > 0) << c.level;
        if (cam) {
            EXPECT_FLOAT_EQ(*cam, c.camera) << c.level;
        }
        EXPECT_FLOAT_EQ(*race::CameraFactor(c.level, true), 3.27f);
    }
}

TEST(GarageBuild, StepsFadePiecesOneAfterAnother) {
    // Twenty steps take a piece to transparent, and that step already starts the next one.
    race::Build b(3);
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(b.Step());
    EXPECT_EQ(b.stage, 1);
    EXPECT_GT(b.alpha[0], 0);
    ASSERT_TRUE(b.Step());
    EXPECT_EQ(b.stage, 2);
    EXPECT_LE(b.alpha[0], 0);
    EXPECT_FLOAT_EQ(b.alpha[1], 0.95f);
    EXPECT_EQ(b.piecesDone(), 1);

    // A piece that is already transparent is stepped over in the same step.
    race::Build over(3);
    over.alpha = {0.f, 0.f, 1.f};
    ASSERT_TRUE(over.Step());
    EXPECT_EQ(over.stage, 3);
    EXPECT_FLOAT_EQ(over.alpha[2], 0.95f);

    // Every piece transparent: the step stops at the last picture and changes nothing.
    race::Build done(2);
    done.alpha = {0.f, 0.f};
    done.stage = 2;
    EXPECT_FALSE(done.Step());
    EXPECT_FLOAT_EQ(done.alpha[1], 0.f);
    EXPECT_EQ(done.stage, 2);

    // Replaying the stored steps gives the same build.
    race::Build replay = race::BuildAfter(3, 20);
    EXPECT_EQ(replay.stage, b.stage);
    EXPECT_EQ(replay.alpha, b.alpha);
}

TEST(GarageBuild, AHundredHorsepowerBarGrowsInTwentyFiveSteps) {
    EXPECT_EQ(race::PowerBarSteps(100), 25);
    EXPECT_EQ(race::PowerBarSteps(0), 0);
}

class RaceTest : public ::testing::Test {
protected:
    explicit RaceTest(double step = 1.0 / 60.0) : h("", 1, step) {}

    // Loads the race at a level and runs the countdown to the green light.
    void Enter(int level, const char* scene = "Race") {
        Prefs::SetInt(keys::CurrentRaceLevel, level);
        ASSERT_TRUE(h.Load(scene));
        h.Frames(1);
        h.Wait(3.05);
        ASSERT_TRUE(physics()->simulating);
    }
    PhysicsScene2D* physics() { return h.world().FindObjectOfType<PhysicsScene2D>(); }
    RaceManager* race() { return h.world().FindObjectOfType<RaceManager>(); }
    GearManager* gear() { return h.world().FindObjectOfType<GearManager>(); }
    PlayerRace* player() { return h.world().FindObjectOfType<PlayerRace>(); }
    std::string rating() { return h.Get<Text>("Hud/Gear/Rating")->text; }
    // Race time with no frames in between: the same steps the frame loop would run.
    void Steps(int n) { physics()->RunSteps(n); }
    int BoostLines() {
        int n = 0;
        for (const auto& e : Log::Entries()) n += e.text.rfind("Enemy Boost: ", 0) == 0 ? 1 : 0;
        return n;
    }

    GameHarness h;
};

TEST_F(RaceTest, AShiftAtAQuarterIsGoodAndTheEmptyCircleShiftsByItselfBadly) {
    Enter(1);
    // The frames of the countdown's last second already ran some steps: start a clean circle.
    GearManager* g = gear();
    g->StartGear();
    Steps(75);
    EXPECT_NEAR(g->fill(), 0.25f, 1e-4);
    g->NextGear();
    EXPECT_EQ(rating(), "GOOD!");
    EXPECT_FLOAT_EQ(Params::boostGear, 1.3f);
    // During the 1.5 s pause the control is off and another shift does nothing.
    const int shifts = g->shifts();
    g->NextGear();
    EXPECT_EQ(g->shifts(), shifts);
    Steps(150);
    EXPECT_TRUE(g->circleRunning());
    EXPECT_FLOAT_EQ(g->fill(), 1.f);
    // Not shifting: the hundredth step leaves less than 0.005 and the shift happens by itself.
    Steps(99);
    EXPECT_EQ(g->shifts(), shifts);
    Steps(1);
    EXPECT_EQ(g->shifts(), shifts + 1);
    EXPECT_LE(g->fill(), 0.005f);
    EXPECT_EQ(rating(), "BAD");
    EXPECT_FLOAT_EQ(Params::boostGear, 0.9f);
    // After StopGear nothing shifts any more.
    g->StopGear();
    EXPECT_TRUE(Log::Contains("STOP"));
    Steps(400);
    EXPECT_EQ(g->shifts(), shifts + 1);
}

TEST_F(RaceTest, LevelZeroUsesTheLowestBandAndPushesNoCamera) {
    Prefs::SetInt(keys::CurrentRaceLevel, 1);
    ASSERT_TRUE(h.Load("Race"));
    Params::currentRaceLevel = 0;  // as a scene wired without a ladder would have it
    h.Frames(1);
    h.Wait(3.05);
    Steps(1700);
    for (ComputerCar* c : h.world().FindObjectsOfType<ComputerCar>()) {
        EXPECT_EQ(c->boostChanges(), 8);
        EXPECT_GE(c->boostGear, 1.2f);
        EXPECT_LE(c->boostGear, 1.5f);
    }
    EXPECT_GT(player()->rb->position().x, 100.f);
    EXPECT_FLOAT_EQ(player()->MainCamera->position().x, 0.f);
    EXPECT_EQ(BoostLines(), 0);
}

TEST_F(RaceTest, HoldingTheCarsStopsPlayerAndCameraAtOnceAndEndsThePushes) {
    Enter(5);
    Steps(300);
    ASSERT_GT(player()->rb->velocity().x, 1.f);
    ASSERT_GT(player()->MainCamera->velocity().x, 1.f);
    Params::raceAddForce = false;
    Steps(21);  // the next push is due within 0.2 s
    EXPECT_FLOAT_EQ(player()->rb->velocity().x, 0.f);
    EXPECT_FLOAT_EQ(player()->MainCamera->velocity().x, 0.f);
    EXPECT_FALSE(player()->running());
    const int pushes = player()->pushes();
    Params::raceAddForce = true;
    Steps(100);
    EXPECT_EQ(player()->pushes(), pushes);
}

TEST_F(RaceTest, OnlyTheSecondComputerCarLogsItsBonusInTheTopBand) {
    Enter(30);
    Steps(1700);
    EXPECT_EQ(BoostLines(), 8);
    for (ComputerCar* c : h.world().FindObjectsOfType<ComputerCar>()) {
        EXPECT_EQ(c->boostChanges(), 8);
        EXPECT_GE(c->boostGear, 1.35f);
        EXPECT_LE(c->boostGear, 1.7f);
    }
    // Each computer car drew its power from 180 to 230 plus the level's extra.
    for (ComputerCar* c : h.world().FindObjectsOfType<ComputerCar>()) {
        EXPECT_GE(c->power(), 180.f + static_cast<float>(Params::currentEnemyHP));
        EXPECT_LE(c->power(), 230.f + static_cast<float>(Params::currentEnemyHP));
    }
}

TEST_F(RaceTest, AWinPaysAndRaisesTheLevelInOneWriteAndALossCostsNothing) {
    // A player far stronger than the field wins; the level stops at the top.
    Prefs::SetInt(keys::Money, 100);
    Prefs::SetInt(keys::CurrentRaceLevel, 50);
    ASSERT_TRUE(h.Load("Race"));
    player()->PlayerCarHP = 20000;
    h.Wait(3.05);
    Steps(7000);
    ASSERT_TRUE(race()->finished());
    EXPECT_TRUE(race()->playerWon());
    EXPECT_EQ(Prefs::GetInt(keys::Money), 100 + 540);
    EXPECT_EQ(PlayerStats::money, 640);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentRaceLevel), 50);
    EXPECT_TRUE(h.Find("Result")->activeInHierarchy());
    EXPECT_EQ(h.Get<Text>("Result/Panel/Rows/Row1/Place")->text, "1st");
    EXPECT_EQ(h.Get<Text>("Result/Panel/Reward")->text, "+540");

    // The stock car at the same level loses: nothing charged, the level kept.
    Enter(50);
    Steps(8000);
    ASSERT_TRUE(race()->finished());
    EXPECT_FALSE(race()->playerWon());
    EXPECT_EQ(Prefs::GetInt(keys::Money), 640);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentRaceLevel), 50);
    EXPECT_TRUE(Params::isRaceLose);
    EXPECT_EQ(h.Get<Text>("Result/Panel/Rows/Row4/Time")->text, "—");
}

TEST_F(RaceTest, AWinInTheLadderRaisesTheLevelByOne) {
    Prefs::SetInt(keys::Money, 0);
    Prefs::SetInt(keys::CurrentRaceLevel, 1);
    ASSERT_TRUE(h.Load("Race"));
    player()->PlayerCarHP = 2000;
    h.Wait(3.05);
    Steps(7000);
    ASSERT_TRUE(race()->playerWon());
    EXPECT_EQ(Prefs::GetInt(keys::Money), 50);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentRaceLevel), 2);
}

struct Outcome {
    std::vector<int> places;
    std::vector<double> times;
};

Outcome RaceAt(double step) {
    GameHarness h("", 7, step);
    Prefs::SetInt(keys::CurrentRaceLevel, 12);
    Prefs::SetInt(keys::GarageCar, 3);
    Prefs::SetInt("GarageSteps_3", 0);
    EXPECT_TRUE(h.Load("Race"));
    auto* race = h.world().FindObjectOfType<RaceManager>();
    for (int i = 0; i < 200000 && !race->finished(); ++i) h.Frames(1);
    EXPECT_TRUE(race->finished());
    return {race->Places(), race->finishTimes()};
}

TEST(RaceDeterminism, TheSameSeededRaceEndsTheSameAtAnyFrameRate) {
    const Outcome a = RaceAt(1.0 / 30), b = RaceAt(1.0 / 60), c = RaceAt(1.0 / 240);
    ASSERT_EQ(a.times.size(), 4u);
    EXPECT_EQ(a.places, b.places);
    EXPECT_EQ(a.places, c.places);
    for (std::size_t i = 0; i < a.times.size(); ++i) {
        EXPECT_NEAR(a.times[i], b.times[i], 0.01) << i;
        EXPECT_NEAR(a.times[i], c.times[i], 0.01) << i;
    }
    // Every car finished a quarter mile in a plausible time.
    for (double t : a.times) {
        EXPECT_GT(t, 5);
        EXPECT_LT(t, 40);
    }
}

class GarageTest : public ::testing::Test {
protected:
    GarageManager* garage() { return h.world().FindObjectOfType<GarageManager>(); }
    GameHarness h;
};

TEST_F(GarageTest, BuildingPaysEachStepAndKeepsTheProgressInTheKeys) {
    Prefs::SetInt(keys::Money, 100);
    ASSERT_TRUE(h.Load("Garage"));
    h.Frames(2);
    GarageManager* g = garage();
    EXPECT_EQ(g->currentCar, 1);
    // The first piece of the first car: 50 coins over twenty steps, 3 a step.
    for (int i = 0; i < 20; ++i) g->Build();
    EXPECT_EQ(Prefs::GetInt(keys::Money), 40);
    EXPECT_EQ(Prefs::GetInt("GarageSteps_1"), 20);
    EXPECT_EQ(Prefs::GetInt(keys::GarageStageCar), 20);
    EXPECT_EQ(Prefs::GetInt(keys::GarageAlphaProgress), 2);
    EXPECT_EQ(g->currentStageCar, 2);
    EXPECT_EQ(h.Get<Text>("Canvas/Power")->text, "83 HP");
    // Not enough coins: nothing built, nothing charged.
    Prefs::SetInt(keys::Money, 2);
    PlayerStats::money = 2;
    g->Build();
    EXPECT_EQ(Prefs::GetInt("GarageSteps_1"), 20);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 2);
    // A locked car is shown but not chosen; the picker wraps round.
    g->NextCar();
    EXPECT_EQ(g->shownCar(), 2);
    EXPECT_TRUE(h.Find("Canvas/Stage/Lock")->activeInHierarchy());
    EXPECT_EQ(Prefs::GetInt(keys::GarageCar), 1);
    g->PreviousCar();
    g->PreviousCar();
    EXPECT_EQ(g->shownCar(), 10);
    // Coming back restores the build from the keys.
    ASSERT_TRUE(h.Load("Garage"));
    h.Frames(2);
    EXPECT_EQ(garage()->steps(), 20);
    EXPECT_EQ(h.Get<Text>("Canvas/Power")->text, "83 HP");
}

}  // namespace
}  // namespace vorna
