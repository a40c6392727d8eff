/*
 * Exercises the Animator, mostly through scenes built from JSON: triggers and transitions, track
 * values, clip events, deactivation, loading errors and warnings. Many tests load kPopup onto a
 * Panel, set a trigger, advance the world in fixed steps and compare state, time or the driven
 * properties. The step that takes a triggered transition leaves the new state at time 0, so such
 * tests spend one step on entering and count clip time from there. Pointers to the panel and its
 * animator are borrowed from the world and renewed by each successful Load.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace vorna {

// Receives the calls that clip events make.
class AnimEventProbe : public Component {
    VORNA_COMPONENT(AnimEventProbe)
public:
    int hits = 0;
    std::vector<int> args;
    std::vector<std::string> statesSeen;
    void Hit() { ++hits; }
    void HitWith(int i) { args.push_back(i); }
    // Read during the event itself, so a test can tell whether it fired before or after the
    // animator changed state.
    void NoteState() { statesSeen.push_back(gameObject()->GetComponent<Animator>()->currentState()); }
};

VORNA_REGISTER(AnimEventProbe, Component) {
    t.Op("Hit", &AnimEventProbe::Hit)
        .Op("HitWith", &AnimEventProbe::HitWith)
        .Op("NoteState", &AnimEventProbe::NoteState);
}

namespace {

using Json = nlohmann::json;

// Clip lengths such as 0.2 and 0.4 are whole numbers of this step, so the expected values fall on
// frames.
constexpr double kDt = 0.05;

// A popup the way the game's screens use one: hidden at rest, "show" fades and grows it
// in, then it settles in "idle"; "wrong" shakes it in a loop until "idle".
const char* kPopup = R"({
  "type": "Animator", "initial": "idle",
  "states": [
    {"name": "idle", "clip": {"length": 0}},
    {"name": "show", "next": "idle",
     "clip": {"length": 0.4,
              "tracks": {"alpha": [[0, 0], [0.4, 1]], "scale": [[0, 0.5], [0.4, [1, 1]]]}}},
    {"name": "wrong", "clip": {"length": 0.2, "loop": true,
                               "tracks": {"offset": [[0, [0, 0]], [0.1, [20, 0]], [0.2, [0, 0]]]}}},
    {"name": "flip", "clip": {"length": 1, "tracks": {"rotationY": [[0, 0], [1, 180, "in-out"]]}}}
  ],
  "transitions": [
    {"from": "any", "trigger": "show", "to": "show"},
    {"from": "any", "trigger": "wrong", "to": "wrong"},
    {"from": "wrong", "trigger": "idle", "to": "idle"},
    {"from": "idle", "trigger": "flip", "to": "flip"}
  ]})";

class AnimatorTest : public ::testing::Test {
protected:
    // The log is shared between tests, and two of them look for warnings in it; entries left by an
    // earlier test could upset their checks.
    void SetUp() override { Log::Clear(); }

    // One root "Screen" with a child "Panel" that carries the given components.
    bool Load(const Json& components, std::string* error = nullptr, Json children = Json::array()) {
        Json panel = {{"name", "Panel"},
                      {"rect", {{"pos", {100, 50}}, {"size", {400, 300}}}},
                      {"components", components},
                      {"children", children}};
        Json doc = {{"objects", Json::array({{{"name", "Screen"}, {"children", Json::array({panel})}}})}};
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string err;
        // On failure nothing is installed and `anim` keeps its old value, which is null in a fresh
        // fixture; the error text goes out only if the caller asked for it.
        if (!SceneLoader::BuildFromJson(doc, "test.json", roots, err)) {
            if (error) *error = err;
            return false;
        }
        // The world takes the roots over first; the panel is then looked up there and kept only as
        // a plain pointer.
        world.InstallScene("T", std::move(roots));
        panel_ = world.Find("Screen/Panel", true);
        anim = panel_->GetComponent<Animator>();
        return true;
    }
    void Popup(Json extra = Json::array()) {
        Json comps = Json::array({Json::parse(kPopup)});
        for (auto& c : extra) comps.push_back(c);
        ASSERT_TRUE(Load(comps));
    }
    void Run(double seconds) {
        // Rounds to the nearest whole step, since division in doubles can fall just short: if 0.35
        // / 0.05 gives 6.999, adding 0.5 before the cast still makes 7 steps. Zero seconds runs
        // none.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world.Step(kDt);
    }
    GameObject& panel() { return *panel_; }

    World world;
    Animator* anim = nullptr;

private:
    GameObject* panel_ = nullptr;
};

// Setting a trigger changes no state by itself; the next step looks for a transition and clears
// the flag it used.
TEST_F(AnimatorTest, TriggerTakesItsTransitionOnTheNextUpdateAndIsConsumed) {
    Popup();
    EXPECT_EQ(anim->currentState(), "idle");
    anim->SetTrigger("show");
    anim->SetTrigger("show");  // a trigger is a flag, not a count
    EXPECT_EQ(anim->pendingTriggers(), std::vector<std::string>{"show"});
    EXPECT_EQ(anim->currentState(), "idle");
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "show");
    EXPECT_TRUE(anim->pendingTriggers().empty());
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(AnimatorTest, TriggerWithoutATransitionFromHereStaysSetUntilUsableOrReset) {
    Popup();
    // "idle" only leads out of "wrong": in "idle" it waits.
    anim->SetTrigger("idle");
    Run(0.5);
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_EQ(anim->pendingTriggers(), std::vector<std::string>{"idle"});
    // The stale trigger fires as soon as a state can use it: "wrong" ends at once.
    anim->SetTrigger("wrong");
    // Both triggers are pending, but this step takes only the transition into "wrong"; "idle" is
    // used on the following step.
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "wrong");
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "idle");

    // Reset, it is gone and "wrong" keeps looping.
    anim->SetTrigger("idle");
    // The order matters: "idle" is withdrawn before "wrong" is set, and resetting a name that was
    // never set must change nothing.
    anim->ResetTrigger("idle");
    anim->ResetTrigger("never-set");
    anim->SetTrigger("wrong");
    Run(1);
    EXPECT_EQ(anim->currentState(), "wrong");
    EXPECT_TRUE(anim->pendingTriggers().empty());
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateAndMayRestartTheirOwn) {
    Popup();
    for (const char* from : {"idle", "wrong", "flip"}) {
        anim->Play(from);
        EXPECT_EQ(anim->currentState(), from);
        anim->SetTrigger("show");
        world.Step(kDt);
        EXPECT_EQ(anim->currentState(), "show") << "from " << from;
    }
    // The loop's last step entered "show" at 0, so four more reach 0.2 of 0.4 s and a normalized
    // time near 0.5.
    Run(0.2);
    const float halfway = anim->normalizedTime();
    EXPECT_GT(halfway, 0.3f);
    anim->SetTrigger("show");
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "show");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);  // restarted

    // A transition from one named state does not leave any other.
    anim->Play("show");
    anim->SetTrigger("flip");
    // This step takes "show" only to 0.05 s, well before it would move on to "idle", the one state
    // "flip" can be triggered from.
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "show");
}

TEST_F(AnimatorTest, AnyTransitionNotToSelfLeavesTheStateRunning) {
    Json popup = Json::parse(kPopup);
    // Index 0 is the "show" transition; reordering the list in kPopup would patch another one.
    popup["transitions"][0]["toSelf"] = false;
    ASSERT_TRUE(Load(Json::array({popup})));
    anim->SetTrigger("show");
    world.Step(kDt);
    Run(0.2);
    const float before = anim->normalizedTime();
    anim->SetTrigger("show");
    world.Step(kDt);
    // The clip goes on from 0.2 to 0.25 s, so the normalized time rises from about 0.5 to 0.625
    // instead of dropping to 0.
    EXPECT_GT(anim->normalizedTime(), before);
    EXPECT_EQ(anim->pendingTriggers(), std::vector<std::string>{"show"});  // not consumed
}

TEST_F(AnimatorTest, ClipValuesAtTimes) {
    // With a canvas group the alpha track fades the group; without one, the graphic.
    for (bool withGroup : {true, false}) {
        SCOPED_TRACE(withGroup ? "canvas group" : "graphic");
        Json comps = Json::array({{{"type", "Image"}, {"color", "#ff8000"}}, Json::parse(kPopup)});
        if (withGroup) comps.push_back({{"type", "CanvasGroup"}});
        ASSERT_TRUE(Load(comps));
        auto* img = panel().GetComponent<Image>();
        auto* group = panel().GetComponent<CanvasGroup>();
        auto alpha = [&] { return group ? group->alpha : img->color.a; };

        anim->SetTrigger("show");
        world.Step(kDt);  // the frame it enters shows the first key
        // Straight-line values between the keys: 0.1 s is a quarter of 0.4, so alpha is 0.25 and
        // scale is 0.5 + 0.25 * 0.5 = 0.625. The scale keys mix a single number and a pair, and
        // both axes must follow either form.
        struct {
            double after;
            float alpha, scale;
        } const expected[] = {{0, 0, 0.5f}, {0.1, 0.25f, 0.625f}, {0.2, 0.5f, 0.75f}, {0.3, 0.75f, 0.875f}};
        double elapsed = 0;
        for (auto& e : expected) {
            // The table holds times since entry, while Run takes a duration, so only the
            // difference is played; the first row runs no step.
            Run(e.after - elapsed);
            elapsed = e.after;
            EXPECT_NEAR(alpha(), e.alpha, 1e-4) << "at " << e.after;
            EXPECT_NEAR(panel().rect().localScale.x, e.scale, 1e-4) << "at " << e.after;
            EXPECT_NEAR(panel().rect().localScale.y, e.scale, 1e-4) << "at " << e.after;
        }
        // The colour's own channels are not the alpha track's business.
        EXPECT_FLOAT_EQ(img->color.r, 1);
        EXPECT_NEAR(img->color.g, 128 / 255.f, 1e-6);
        if (group) {
            EXPECT_FLOAT_EQ(img->color.a, 1);
        }
    }
}

TEST_F(AnimatorTest, EaseInOutStartsAndEndsSlowly) {
    Popup();
    anim->Play("flip");
    const float y = panel().rect().localEulerAngles.y;
    EXPECT_FLOAT_EQ(y, 0);
    // At 0.1 s a straight line from 0 to 180 over 1 s gives 18 degrees; the test asks for less
    // than 9 yet more than 0, which tells easing from both a linear turn and no movement.
    Run(0.1);
    const float early = panel().rect().localEulerAngles.y;
    // Now at 0.5 s, where a symmetric in-out curve crosses the halfway value of 90.
    Run(0.4);
    EXPECT_NEAR(panel().rect().localEulerAngles.y, 90, 1e-3);
    EXPECT_LT(early, 18.f * 0.5f);  // well below the linear 18 degrees
    EXPECT_GT(early, 0);
    Run(0.6);
    EXPECT_FLOAT_EQ(panel().rect().localEulerAngles.y, 180);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
}

TEST_F(AnimatorTest, OffsetAddsToLayoutAndUndrivenPropertiesAreLeftAlone) {
    Popup();
    EXPECT_EQ(panel().rect().anchoredPosition, (Vec2{100, 50}));
    anim->SetTrigger("wrong");
    world.Step(kDt);
    // Half way to the key at 0.1 s the offset is 10, so x reads 100 + 10.
    Run(0.05);
    EXPECT_NEAR(panel().rect().anchoredPosition.x, 110, 1e-3);
    EXPECT_NEAR(panel().rect().anchoredPosition.y, 50, 1e-3);
    // Layout moved by code mid-shake becomes the place the shake is relative to.
    panel().rect().anchoredPosition = {300, 60};
    // At 0.1 s the offset is 20 and x must be 300 + 20. Adding just the change since the previous
    // frame would give 310.
    world.Step(kDt);
    EXPECT_NEAR(panel().rect().anchoredPosition.x, 320, 1e-3);
    EXPECT_NEAR(panel().rect().anchoredPosition.y, 60, 1e-3);
    anim->SetTrigger("idle");
    world.Step(kDt);
    // Leaving the shake takes the offset away and lands on the place set by code, not on the
    // original 100, 50.
    EXPECT_EQ(panel().rect().anchoredPosition, (Vec2{300, 60}));

    // Nothing animates size or the in-plane turn: code owns them, frame after frame.
    panel().rect().sizeDelta = {10, 20};
    panel().rect().localEulerAngles.z = 30;
    anim->SetTrigger("show");
    Run(1);
    EXPECT_EQ(panel().rect().sizeDelta, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(panel().rect().localEulerAngles.z, 30);
}

TEST_F(AnimatorTest, ColourMultipliesTheGraphicAndAChildCanBeDriven) {
    const Json anim_ = Json::parse(R"({"type": "Animator", "states": [{"name": "glow", "clip": {"length": 1,
        "tracks": {"color": [[0, [1, 1, 1, 1]], [1, [0.5, 0, 1, 0.5]]]},
        "children": {"Badge/Icon": {"scale": [[0, 1], [1, 3]]}}}}]})");
    Json icon = {{"name", "Icon"}, {"components", Json::array({{{"type", "Image"}}})}};
    Json badge = {{"name", "Badge"}, {"children", Json::array({icon})}};
    ASSERT_TRUE(
        Load(Json::array({{{"type", "Image"}, {"color", {0.8, 0.6, 0.4, 1}}}, anim_}), nullptr, Json::array({badge})));
    // The initial state advances in its very first step, unlike one entered by a trigger, so ten
    // steps put the clip at 0.5 s. The colour factors are then 0.75, 0.5, 1 and 0.75, and the
    // icon's scale is half way from 1 to 3.
    Run(0.5);
    const Color c = panel().GetComponent<Image>()->color;
    EXPECT_NEAR(c.r, 0.8f * 0.75f, 1e-4);
    EXPECT_NEAR(c.g, 0.6f * 0.5f, 1e-4);
    EXPECT_NEAR(c.b, 0.4f, 1e-4);
    EXPECT_NEAR(c.a, 0.75f, 1e-4);
    GameObject* iconObj = panel().FindChild("Badge/Icon");
    EXPECT_NEAR(iconObj->rect().localScale.x, 2, 1e-4);
    EXPECT_FLOAT_EQ(panel().rect().localScale.x, 1);  // the track belongs to the child
}

TEST_F(AnimatorTest, OnceClipMovesToItsNextStateAndEndsOnItsLastPose) {
    Popup();
    anim->SetTrigger("show");
    world.Step(kDt);
    // Seven steps after entry: 0.35 / 0.4 = 0.875, one step before the end.
    Run(0.35);
    EXPECT_EQ(anim->currentState(), "show");
    EXPECT_NEAR(anim->normalizedTime(), 0.875f, 1e-4);
    Run(0.1);
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_FALSE(anim->IsPlaying());
    // "idle" leaves scale and alpha alone: they return to what they were at rest.
    EXPECT_FLOAT_EQ(panel().rect().localScale.x, 1);

    // Without a next state a once-clip holds its last pose.
    anim->Play("flip");
    Run(2);
    EXPECT_EQ(anim->currentState(), "flip");
    EXPECT_FLOAT_EQ(panel().rect().localEulerAngles.y, 180);
}

TEST_F(AnimatorTest, PlayEntersAtOnceAndUnknownStatesAreRefusedWithAWarning) {
    Popup();
    anim->Play("show");
    EXPECT_EQ(anim->currentState(), "show");
    EXPECT_FLOAT_EQ(panel().rect().localScale.x, 0.5f);  // applied before any frame
    anim->Play("nowhere");
    EXPECT_EQ(anim->currentState(), "show");
    EXPECT_TRUE(Log::Contains("no state \"nowhere\""));
}

TEST_F(AnimatorTest, EventsFireOncePerPass) {
    Json comps = Json::array({{{"type", "AnimEventProbe"}}});
    // Two events name no target and one names "."; each must reach the probe on the animator's own
    // object. The "pop" transition has no "from", and is still expected to be taken out of "spin".
    const Json a = Json::parse(R"({"type": "Animator",
      "states": [
        {"name": "spin", "clip": {"length": 0.5, "loop": true, "events": [
           {"time": 0, "call": "AnimEventProbe.Hit"},
           {"time": 0.25, "call": "AnimEventProbe.HitWith", "arg": 7}]}},
        {"name": "pop", "next": "spin", "clip": {"length": 0.3, "events": [
           {"time": 0.3, "call": "AnimEventProbe.NoteState", "target": "."}]}}],
      "transitions": [{"trigger": "pop", "to": "pop"}]})");
    comps.push_back(a);
    ASSERT_TRUE(Load(comps));
    auto* probe = panel().GetComponent<AnimEventProbe>();
    world.Step(kDt);  // the first frame plays time 0 and fires the start event
    EXPECT_EQ(probe->hits, 1);
    Run(1.15);  // now at 1.2: passes began at 0, 0.5 and 1.0; middle events at 0.25 and 0.75
    EXPECT_EQ(probe->hits, 3);
    EXPECT_EQ(probe->args, (std::vector<int>{7, 7}));
    Run(0.1);
    EXPECT_EQ(probe->args, (std::vector<int>{7, 7, 7}));

    // An event at the very end of a once-clip fires once, still in its state.
    anim->SetTrigger("pop");
    Run(1);
    // One entry holding "pop" shows that the event ran once and before the move to "spin".
    EXPECT_EQ(probe->statesSeen, std::vector<std::string>{"pop"});
    EXPECT_EQ(anim->currentState(), "spin");
}

TEST_F(AnimatorTest, InactiveAnimatorDoesNotAdvance) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeps its state" : "starts over");
        Json popup = Json::parse(kPopup);
        popup["keepStateOnDisable"] = keep;
        ASSERT_TRUE(Load(Json::array({popup})));
        anim->SetTrigger("wrong");
        world.Step(kDt);
        Run(0.05);
        const Vec2 shaken = panel().rect().anchoredPosition;
        ASSERT_NE(shaken, (Vec2{100, 50}));
        // Deactivating the parent is enough: the panel goes inactive through its ancestor, with
        // the shake at 0.05 s and x at 110.
        world.Find("Screen")->SetActive(false);
        anim->SetTrigger("show");
        Run(1);
        EXPECT_EQ(panel().rect().anchoredPosition, shaken);
        EXPECT_EQ(anim->currentState(), "wrong");
        // The flag is passed because Screen is inactive at this point. No step follows, so the
        // checks below see what activation alone does.
        world.Find("Screen", true)->SetActive(true);
        if (keep) {
            EXPECT_EQ(anim->pendingTriggers(), std::vector<std::string>{"show"});
            EXPECT_NEAR(anim->stateTime(), 0.05f, 1e-4);
        } else {
            // Like the engine the game was written for: back at the start, triggers gone.
            EXPECT_EQ(anim->currentState(), "idle");
            EXPECT_TRUE(anim->pendingTriggers().empty());
            EXPECT_EQ(panel().rect().anchoredPosition, (Vec2{100, 50}));
        }
    }
}

TEST_F(AnimatorTest, MalformedDataIsRefusedNamingTheObject) {
    struct Case {
        const char* what;
        const char* patch;  // merged into the popup
        const char* message;
    } const cases[] = {
        {"unknown initial", R"({"initial": "hidden"})", "initial state \"hidden\""},
        {"transition to nowhere", R"({"transitions": [{"trigger": "x", "to": "gone"}]})", "\"gone\" is not a state"},
        {"transition without trigger", R"({"transitions": [{"to": "idle"}]})", "needs a trigger"},
        {"next to nowhere", R"({"states": [{"name": "a", "next": "b", "clip": {}}]})", "next \"b\""},
        {"twice named", R"({"states": [{"name": "a", "clip": {}}, {"name": "a", "clip": {}}]})", "named twice"},
        {"unknown property", R"({"states": [{"name": "a", "clip": {"tracks": {"size": [[0, 1]]}}}]})",
         "unknown property size"},
        {"bad key", R"({"states": [{"name": "a", "clip": {"tracks": {"alpha": [[0]]}}}]})", "key 0"},
        {"wrong value", R"({"states": [{"name": "a", "clip": {"tracks": {"offset": [[0, 1]]}}}]})", "offset: key 0"},
        {"keys out of order", R"({"states": [{"name": "a", "clip": {"tracks": {"alpha": [[1, 0], [0.5, 1]]}}}]})",
         "time order"},
        {"event past the end",
         R"({"states": [{"name": "a", "clip": {"length": 1, "events": [{"time": 2, "call": "AnimEventProbe.Hit"}]}}]})",
         "outside the clip"},
        {"unknown call", R"({"states": [{"name": "a", "clip": {"events": [{"time": 0, "call": "Nobody.Hit"}]}}]})",
         "unknown class Nobody"},
        {"bad ease", R"({"states": [{"name": "a", "clip": {"ease": "bouncy"}}]})", "ease must be"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json popup = Json::parse(kPopup);
        Json patch = Json::parse(c.patch);
        // Replaces whole top-level entries instead of merging deeply, so a patch with "states"
        // drops all four states of kPopup.
        for (auto it = patch.begin(); it != patch.end(); ++it) popup[it.key()] = it.value();
        // kPopup's "initial" and "transitions" name states that a patched list no longer has; left
        // in, they could raise a different error from the one under test.
        if (patch.contains("states") && !patch.contains("initial")) popup.erase("initial");
        if (patch.contains("states") && !patch.contains("transitions")) popup.erase("transitions");
        std::string error;
        EXPECT_FALSE(Load(Json::array({popup}), &error));
        EXPECT_NE(error.find("test.json: Screen/Panel"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AnimatorTest, LengthDefaultsToTheLastKeyOrEvent) {
    const Json a = Json::parse(R"({"type": "Animator",
      "states": [{"name": "a", "clip": {"tracks": {"alpha": [[0, 0], [0.6, 1]]}}}]})");
    ASSERT_TRUE(Load(Json::array({a})));
    EXPECT_FLOAT_EQ(anim->states[0].clip.length, 0.6f);
}

TEST(AnimatorBeforeStart, ReportsTheStateItWillStartIn) {
    // The dump lists animators of objects that were never active.
    GameObject o("Hidden");
    // The object belongs to no world and takes no step. With `initial` unset the first state is
    // reported, and after that the one `initial` names.
    auto* a = o.AddComponent<Animator>();
    a->states.resize(2);
    a->states[0].name = "idle";
    a->states[1].name = "closed";
    EXPECT_EQ(a->currentState(), "idle");
    a->initial = "closed";
    EXPECT_EQ(a->currentState(), "closed");
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimatorTest, ControlsCanSetTriggersByBinding) {
    Popup();
    // Goes through the type's operation table with a text argument, as a caller knowing just the
    // name would, instead of calling the method directly.
    const OperationInfo* op = Animator::StaticType().FindOperation("SetTrigger");
    ASSERT_NE(op, nullptr);
    OperationArg arg;
    arg.kind = OperationArg::Kind::Text;
    arg.s = "show";
    op->call(*anim, arg);
    world.Step(kDt);
    EXPECT_EQ(anim->currentState(), "show");
}

TEST_F(AnimatorTest, SettingATriggerNoTransitionUsesWarnsOnce) {
    Popup();
    anim->SetTrigger("dance");
    // A repeat must add no second warning, and the trigger stays pending although nothing can use
    // it.
    anim->SetTrigger("dance");
    int warnings = 0;
    for (auto& e : Log::Entries())
        if (e.text.find("no transition on trigger \"dance\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(anim->pendingTriggers(), std::vector<std::string>{"dance"});
}

}  // namespace
}  // namespace vorna
