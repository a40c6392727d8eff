// Less motion: clips cut to their poses instead of moving, loops hold still, bursts throw
// nothing and fades are cuts; but every clip event, state change and rule of the game
// happens at the same moment as with motion on.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Effects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/SceneLoader.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneFade.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

using Json = nlohmann::json;
constexpr double kDt = 0.05;

// Receives the clip's event.
class MotionProbe : public Component {
    VORNA_COMPONENT(MotionProbe)
public:
    std::vector<double> hits;
    void Hit() { hits.push_back(Time::time()); }
};

}  // namespace

VORNA_REGISTER(MotionProbe, Component) { t.Op("Hit", &MotionProbe::Hit); }

namespace {

// A toast that fades in, stays, and fades out in one clip, then goes back to "idle"; a
// popup that grows in with an overshoot; a spinner.
const char* kClips = R"({
  "type": "Animator", "initial": "idle",
  "states": [
    {"name": "idle", "clip": {"length": 0, "tracks": {"alpha": [[0, 0]]}}},
    {"name": "toast", "next": "idle",
     "clip": {"length": 3, "tracks": {"alpha": [[0, 0], [0.2, 1], [2.8, 1], [3, 0]]},
              "events": [{"time": 1.5, "call": "MotionProbe.Hit"}]}},
    {"name": "popup", "clip": {"length": 0.4,
       "tracks": {"scale": [[0, 0.5], [0.3, 1.1], [0.4, 1]], "offset": [[0, [0, -600]], [0.4, [0, 0]]]}}},
    {"name": "spin", "clip": {"length": 1.2, "loop": true, "tracks": {"rotation": [[0, 0], [1.2, -360]]}}}
  ],
  "transitions": [
    {"from": "any", "trigger": "toast", "to": "toast"},
    {"from": "any", "trigger": "popup", "to": "popup"},
    {"from": "any", "trigger": "spin", "to": "spin"}
  ]})";

class ReducedMotion : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        store_ = PrefStore::Open(test::FreshDir("motion"), &error);
        ASSERT_TRUE(store_) << error;
        Prefs::Attach(store_.get());
    }
    void TearDown() override { Prefs::Attach(nullptr); }

    void Reduce(bool on) { Prefs::SetInt(Accessibility::kReducedMotionKey, on ? 1 : 0); }

    GameObject* Load(const Json& components) {
        Json panel = {{"name", "Panel"}, {"rect", {{"size", {400, 300}}}}, {"components", components}};
        Json doc = {{"objects", Json::array({{{"name", "Screen"},
                                              {"components", Json::array({{{"type", "Canvas"}}})},
                                              {"children", Json::array({panel})}}})}};
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string err;
        EXPECT_TRUE(SceneLoader::BuildFromJson(doc, "test.json", roots, err)) << err;
        world.InstallScene("T", std::move(roots));
        world.Step(kDt);
        return world.Find("Screen/Panel", true);
    }

    World world;

private:
    std::unique_ptr<PrefStore> store_;
};

TEST_F(ReducedMotion, ClipsCutToTheirPosesAtTheSameMoments) {
    struct Sample {
        double at;    // seconds after the trigger
        float alpha;  // toast
        const char* state;
    };
    // With less motion the toast is fully shown from the start to the start of its fade
    // out, then gone; it leaves for "idle" and calls its event exactly when it would.
    const Sample samples[] = {
        {0.05, 1, "toast"}, {0.5, 1, "toast"}, {2.75, 1, "toast"}, {2.9, 0, "toast"}, {3.1, 0, "idle"}};
    std::vector<double> eventTimes[2];
    for (bool reduced : {false, true}) {
        Reduce(reduced);
        GameObject* panel = Load(Json::array({{{"type", "Image"}}, Json::parse(kClips), {{"type", "MotionProbe"}}}));
        auto* anim = panel->GetComponent<Animator>();
        auto* image = panel->GetComponent<Image>();
        const double start = Time::time();
        anim->SetTrigger("toast");
        double t = 0;
        for (const Sample& s : samples) {
            while (t + 1e-9 < s.at) {
                world.Step(kDt);
                t += kDt;
            }
            EXPECT_EQ(anim->currentState(), s.state) << reduced << " at " << s.at;
            if (reduced) {
                EXPECT_FLOAT_EQ(image->color.a, s.alpha) << "at " << s.at;
            }
        }
        for (double hit : panel->GetComponent<MotionProbe>()->hits) eventTimes[reduced].push_back(hit - start);
    }
    ASSERT_EQ(eventTimes[0].size(), 1u);
    ASSERT_EQ(eventTimes[1].size(), 1u);
    EXPECT_NEAR(eventTimes[0][0], eventTimes[1][0], 1e-6);
}

TEST_F(ReducedMotion, NothingSlidesScalesOrSpins) {
    Reduce(true);
    GameObject* panel = Load(Json::array({Json::parse(kClips)}));
    auto* anim = panel->GetComponent<Animator>();
    anim->SetTrigger("popup");
    world.Step(kDt);
    // No way in from below: the first frame is already where it comes to rest...
    EXPECT_EQ(panel->rect().anchoredPosition, (Vec2{0, 0}));
    // ...and a grow is a cut (the overshoot is a pose of its own, held until the next key).
    EXPECT_FLOAT_EQ(panel->rect().localScale.x, 1.1f);
    world.Step(0.35);
    EXPECT_FLOAT_EQ(panel->rect().localScale.x, 1.0f);
    anim->SetTrigger("spin");
    for (int i = 0; i < 30; ++i) {
        world.Step(kDt);
        EXPECT_FLOAT_EQ(panel->rect().localEulerAngles.z, 0.f);
    }
}

TEST_F(ReducedMotion, BurstsThrowNothingButDrawTheSameRandomNumbers) {
    int next[2] = {0, 0}, live[2] = {0, 0};
    for (bool reduced : {false, true}) {
        Reduce(reduced);
        Random::Seed(7);
        GameObject* panel = Load(Json::array({{{"type", "ParticleBurst"}, {"count", 12}}}));
        live[reduced] = panel->GetComponent<ParticleBurst>()->liveParticles();
        next[reduced] = Random::Range(0, 1000000);
    }
    EXPECT_EQ(live[0], 12);
    EXPECT_EQ(live[1], 0);
    // The questions drawn after an effect are the same with or without motion.
    EXPECT_EQ(next[0], next[1]);
}

// The game itself: the comparison quiz keeps its four-second block, its count-up and
// its three seconds to the game-over screen; only the drawing changes.
TEST(ReducedMotionGame, RuleTimingsStayTheSame) {
    int blockedFrames[2] = {}, gameOverFrame[2] = {};
    for (bool reduced : {false, true}) {
        test::GameHarness h{"comparison"};
        Prefs::SetInt(Accessibility::kReducedMotionKey, reduced ? 1 : 0);
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        Params::maxCountCars_4 = 1;
        ASSERT_TRUE(h.Load("Game"));
        Canvas* canvas = h.Get<Canvas>("Canvas");
        while (!canvas->inputEnabled && blockedFrames[reduced] < 600) {
            h.Frames(1);
            ++blockedFrames[reduced];
        }
        h.Tap("Canvas/Game/Card_1/Body");
        GameObject* screen = h.Find("GameOverCanvas/GameOver/Screen");
        while (!screen->activeSelf() && gameOverFrame[reduced] < 1200) {
            h.Frames(1);
            ++gameOverFrame[reduced];
        }
        EXPECT_TRUE(screen->activeSelf()) << reduced;
    }
    EXPECT_EQ(blockedFrames[0], blockedFrames[1]);
    EXPECT_EQ(gameOverFrame[0], gameOverFrame[1]);
    EXPECT_GT(gameOverFrame[0], 3 * 60);
}

TEST(ReducedMotionGame, FadesAreCutsAtTheSameMoments) {
    int framesToLoad[2] = {};
    for (bool reduced : {false, true}) {
        test::GameHarness h;
        Prefs::SetInt(Accessibility::kReducedMotionKey, reduced ? 1 : 0);
        Prefs::SetInt("Complete_Tutorial", 1);
        ASSERT_TRUE(h.Load("Main_menu"));
        h.Frames(2);
        Image* fade = h.Get<Image>("FadeCanvas/Fade");
        ASSERT_NE(fade, nullptr);
        // The menu's own fade-in: not drawn at all, or still covering a little.
        EXPECT_EQ(fade->enabled() && fade->color.a > 0, !reduced) << reduced;
        // The fading scene change: the cover is never drawn, the next scene comes as late.
        SceneFade::Fade("Levels", Color{0, 0, 0, 1}, 3);
        while (h.world().sceneName() != "Levels" && framesToLoad[reduced] < 300) {
            h.Frames(1);
            ++framesToLoad[reduced];
            if (!reduced) continue;
            for (Image* cover : h.world().FindObjectsOfType<Image>()) {
                if (cover->gameObject()->name == "SceneFade") {
                    EXPECT_EQ(cover->color.a, 0.f);
                }
            }
        }
        EXPECT_EQ(h.world().sceneName(), "Levels");
    }
    EXPECT_EQ(framesToLoad[0], framesToLoad[1]);
    EXPECT_GT(framesToLoad[0], 10);
}

}  // namespace
}  // namespace vorna
