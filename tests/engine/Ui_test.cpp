/*
 * Checks where interface rectangles land, which element receives a touch, and how sliders, text
 * fields, paged lists and scene fades respond. The tests send pointer events to an EventSystem
 * built on a World, step frames, and read the widgets' state. Canvas coordinates span 1080 x 1920
 * with y pointing up, so an object with default anchors sits around (540, 960). Clock and fade are
 * shared by all tests, hence the resets of Time.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneFade.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace vorna {
namespace {
using test::MakeObject;

// The parent covers x 340 to 740 and y 860 to 1060. Stretched over it, a sizeDelta of -20 takes 10
// off each side: 350 to 730 and 870 to 1050. The top-left case moves the parent's corner (340,
// 1060) by (10, -10), and its pivot makes (350, 1050) the child's own top-left corner.
TEST(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    GameObject parent("P");
    parent.rect().sizeDelta = {400, 200};  // centred in the 1080 x 1920 canvas
    auto child = std::make_unique<GameObject>("C");
    GameObject* c = parent.AddChild(std::move(child));
    struct Case {
        RectLayout layout;
        Rect expected;  // in canvas units
    };
    RectLayout stretch;
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.sizeDelta = {-20, -20};
    RectLayout topLeft;
    topLeft.anchorMin = topLeft.anchorMax = {0, 1};
    topLeft.pivot = {0, 1};
    topLeft.sizeDelta = {50, 40};
    topLeft.anchoredPosition = {10, -10};
    RectLayout centre;
    centre.sizeDelta = {100, 100};
    centre.anchoredPosition = {30, 0};
    const Case cases[] = {
        {stretch, {{350, 870}, {730, 1050}}},
        {topLeft, {{350, 1010}, {400, 1050}}},
        {centre, {{520, 910}, {620, 1010}}},
    };
    for (const Case& k : cases) {
        c->rect() = k.layout;
        const Affine2 m = c->rect().LocalToWorld();
        // rect() is in the object's own space, so both corners go through the transform before
        // they are compared.
        const Rect r = c->rect().rect();
        const Vec2 lo = m.Apply(r.min), hi = m.Apply(r.max);
        EXPECT_NEAR(lo.x, k.expected.min.x, 1e-3);
        EXPECT_NEAR(lo.y, k.expected.min.y, 1e-3);
        EXPECT_NEAR(hi.x, k.expected.max.x, 1e-3);
        EXPECT_NEAR(hi.y, k.expected.max.y, 1e-3);
    }
}

// The centre is (540 + 200, 960 - 100) = (740, 860). Turned 180 degrees about y, the right edge 50
// away lands at 740 - 50 = 690; turned 90 about z it points up, to (740, 910).
TEST(RectTransformTest, LocalPositionRotationAndMirror) {
    GameObject o("O");
    o.rect().sizeDelta = {100, 50};
    o.rect().SetLocalPosition({200, -100, 0});
    EXPECT_EQ(o.rect().localPosition(), (Vec3{200, -100, 0}));
    EXPECT_NEAR(o.rect().WorldCenter().x, 740, 1e-3);
    o.rect().localEulerAngles = {0, 180, 0};  // a mirror image: right edge maps to the left
    const Vec2 right = o.rect().LocalToWorld().Apply({50, 0});
    EXPECT_NEAR(right.x, 690, 1e-3);
    o.rect().localEulerAngles = {0, 0, 90};
    const Vec2 up = o.rect().LocalToWorld().Apply({50, 0});
    EXPECT_NEAR(up.x, 740, 1e-3);
    EXPECT_NEAR(up.y, 910, 1e-3);
}

// The event system is built on the world, so it is declared after it and destroyed before it.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        events = std::make_unique<EventSystem>(world);
    }
    // A canvas with a full-screen button on it.
    GameObject* AddCanvasWithButton(const std::string& name, int order, int* clicks) {
        GameObject* canvas = world.CreateObject(name);
        canvas->rect().anchorMin = {0, 0};
        canvas->rect().anchorMax = {1, 1};
        canvas->rect().sizeDelta = {0, 0};
        canvas->AddComponent<Canvas>()->sortingOrder = order;
        auto button = MakeObject(name + "Button");
        // The button covers x 390 to 690 and y 900 to 1020 in the middle of the canvas, so a tap
        // at (540, 960) hits it and a release at (100, 100) misses.
        button->rect().sizeDelta = {300, 120};
        button->AddComponent<Image>();
        // The listener keeps the caller's pointer, so the counter has to outlive any later tap.
        button->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        canvas->AddChild(std::move(button));
        world.Touch();
        return canvas;
    }
    void TapCentre() {
        events->PointerDown({540, 960});
        events->PointerUp({540, 960});
        world.Step(1.0 / 60);
    }
    World world;
    std::unique_ptr<EventSystem> events;
};

// The canvas with sorting order 5 lies over the one with 0. Once its input is off, the same tap
// must reach the lower button.
TEST_F(UiTest, TopMostCanvasTakesTheTapAndASwitchedOffCanvasLetsItThrough) {
    int below = 0, above = 0;
    AddCanvasWithButton("Low", 0, &below);
    GameObject* high = AddCanvasWithButton("High", 5, &above);
    TapCentre();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    high->GetComponent<Canvas>()->SetInputEnabled(false);
    TapCentre();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(UiTest, NonInteractableButtonSwallowsTheTapWithoutFiring) {
    int below = 0, above = 0;
    AddCanvasWithButton("Low", 0, &below);
    GameObject* high = AddCanvasWithButton("High", 5, &above);
    high->FindChild("HighButton")->GetComponent<Button>()->interactable = false;
    TapCentre();
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
}

// Three states of the upper canvas: not blocking lets the tap through, blocking but not
// interactable swallows it, and inactive lets it through again. So below goes 1, 1, 2 while above
// stays 0.
TEST_F(UiTest, GroupThatBlocksNoTouchesAndInactiveObjectsAreNotHit) {
    int below = 0, above = 0;
    AddCanvasWithButton("Low", 0, &below);
    GameObject* high = AddCanvasWithButton("High", 5, &above);
    auto* group = high->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    TapCentre();
    EXPECT_EQ(below, 1);
    group->blocksRaycasts = true;
    group->interactable = false;  // hit, but not interactable: swallowed
    TapCentre();
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
    high->SetActive(false);
    TapCentre();
    EXPECT_EQ(below, 2);
}

TEST_F(UiTest, ReleaseOutsideThePressedButtonIsNoClick) {
    int clicks = 0;
    AddCanvasWithButton("C", 0, &clicks);
    events->PointerDown({540, 960});
    events->PointerUp({100, 100});
    world.Step(1.0 / 60);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, SliderFollowsTheFingerAndWholeNumbersRound) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->rect().anchorMin = {0, 0};
    canvas->rect().anchorMax = {1, 1};
    canvas->rect().sizeDelta = {0, 0};
    auto so = MakeObject("Slider");
    so->rect().sizeDelta = {1000, 60};
    so->AddComponent<Image>();
    auto* slider = so->AddComponent<Slider>();
    slider->minValue = 50;
    slider->maxValue = 1050;
    slider->wholeNumbers = true;
    slider->SetValue(50, false);
    canvas->AddChild(std::move(so));
    world.Touch();
    const Vec2 from = slider->PointFor(50), to = slider->PointFor(612.4f);
    events->PointerDown(from);
    // The cast avoids integer division, which would give 0 until the last move. The fourth move
    // ends exactly at the point for 612.4, which rounds to 612.
    for (int i = 1; i <= 4; ++i) events->PointerMove(from + (to - from) * (static_cast<float>(i) / 4));
    events->PointerUp(to);
    world.Step(1.0 / 60);
    EXPECT_EQ(slider->value, 612);
}

// Cyrillic letters take two bytes each in UTF-8, so counting bytes would cut the text too early.
// Backspace has to remove a whole letter, and with four left only the a of the typed text still
// fits.
TEST_F(UiTest, InputFieldKeepsToItsCharacterLimitInCharacters) {
    GameObject* o = world.CreateObject("Field");
    auto* field = o->AddComponent<InputField>();
    field->characterLimit = 5;
    field->SetText("Привет, мир");
    EXPECT_EQ(field->text, "Приве");
    field->Backspace();
    EXPECT_EQ(field->text, "Прив");
    field->Type("ab\ncd");
    EXPECT_EQ(field->text, "Привa");
}

// Page n rests at x = 1800 - 720 * n. Ten moves of 45 drag the content 450 to the left, 0.625 of a
// page, so it must settle on page 1 at exactly 1080. The 120 frames give it two seconds to get
// there.
TEST_F(UiTest, PagedListSettlesExactlyOnAPage) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->rect().anchorMin = {0, 0};
    canvas->rect().anchorMax = {1, 1};
    canvas->rect().sizeDelta = {0, 0};
    auto view = MakeObject("View");
    view->rect().sizeDelta = {1080, 800};
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    auto content = MakeObject("Content");
    content->rect().sizeDelta = {4320, 800};
    GameObject* contentObj = view->AddChild(std::move(content));
    scroll->content = contentObj;
    scroll->pageSize = 720;
    scroll->firstPage = 1800;
    scroll->pageCount = 6;
    canvas->AddChild(std::move(view));
    world.Touch();
    scroll->GoToPage(0, true);
    EXPECT_EQ(contentObj->rect().localPosition().x, 1800);
    events->PointerDown({800, 960});
    for (int i = 1; i <= 10; ++i) events->PointerMove({800 - 45.f * static_cast<float>(i), 960});
    events->PointerUp({350, 960});
    test::StepFrames(world, 120);
    EXPECT_EQ(scroll->currentPage(), 1);
    EXPECT_EQ(contentObj->rect().localPosition().x, 1080);
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

// The load must fall between frame 45 (0.75 s) and frame 50 (about 0.83 s). Arriving in New rather
// than Other shows that the second request was dropped, and 60 frames later the fade's own object
// must be gone.
TEST(SceneFadeTest, CoversInAboutEightTenthsOfASecondLoadsThenUncovers) {
    Time::Reset();
    World world;
    world.SetSceneBuilder([](std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
        roots.push_back(std::make_unique<GameObject>(std::string(name) + "Root"));
        return true;
    });
    world.InstallScene("Old", {});
    SceneFade::Fade("New", {0, 0, 0, 1}, 3);
    SceneFade::Fade("Other", {0, 0, 0, 1}, 3);  // a second request while fading is ignored
    EXPECT_TRUE(SceneFade::fading());
    test::StepFrames(world, 45);  // 0.75 s: still covering
    EXPECT_EQ(world.sceneName(), "Old");
    test::StepFrames(world, 5);
    EXPECT_EQ(world.sceneName(), "New");
    test::StepFrames(world, 60);
    EXPECT_FALSE(SceneFade::fading());
    EXPECT_EQ(world.Find("SceneFade", true), nullptr);
}

}  // namespace
}  // namespace vorna
