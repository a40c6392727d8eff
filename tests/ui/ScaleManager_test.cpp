// Layout fixes for screen shapes: which aspects move (and enlarge) the two cards.
#include "ui/ScaleManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "support/GameHarness.h"
#include "ui/UpdateWorldSpaceCanvas.h"

namespace vorna {
namespace {
using test::GameHarness;

TEST(ScaleManager, OnlyTheShapesItKnowsMoveTheCards) {
    struct Case {
        float aspect;
        float y;  // slide1's height; slide2 mirrors it (0: left where it was)
        float scale;
    };
    const Case cases[] = {
        {0.6f, 320, 1}, {0.61f, 0, 1},    {0.485f, 370, 1.16f}, {0.48f, 0, 1}, {0.49f, 0, 1},
        {0.465f, 0, 1}, {0.625f, 320, 1}, {0.66f, 320, 1},      {0.7f, 0, 1},  {0.5625f, 0, 1},
    };
    GameHarness h;
    for (const Case& c : cases) {
        // New objects for each case, so a move or scale from the case before cannot pass for the
        // result of this one.
        GameObject* a = h.world().CreateObject("Slide1");
        GameObject* b = h.world().CreateObject("Slide2");
        // A height of 11 is not a result of any layout in the table, so finding it again shows the
        // card was left alone.
        a->rect().anchoredPosition = {0, 11};
        b->rect().anchoredPosition = {0, -11};
        ScaleManager m;
        m.slide1 = a;
        m.slide2 = b;
        // The aspect is passed in directly, so the result does not depend on the real screen.
        m.Apply(c.aspect);
        const float y1 = c.y != 0 ? c.y : 11;
        EXPECT_FLOAT_EQ(a->rect().localPosition().y, y1) << c.aspect;
        EXPECT_FLOAT_EQ(b->rect().localPosition().y, -y1) << c.aspect;
        EXPECT_FLOAT_EQ(a->rect().localScale.x, c.scale) << c.aspect;
        EXPECT_FLOAT_EQ(b->rect().localScale.z, c.scale) << c.aspect;
        h.world().Destroy(a);
        h.world().Destroy(b);
    }
}

TEST(ScaleManager, CardsSitAroundTheCentreTheSceneNames) {
    GameHarness h;
    GameObject* a = h.world().CreateObject("Slide1");
    ScaleManager m;
    m.slide1 = a;  // the second card may be missing
    m.centre = {0, -55};
    // The offset for this shape is added to the centre: -55 + 320 = 265.
    m.Apply(0.6f);
    EXPECT_FLOAT_EQ(a->rect().localPosition().y, 265);
}

TEST(UpdateWorldSpaceCanvas, AScenePanelTakesTheScreensShapeOnce) {
    GameHarness h;
    GameObject* o = h.world().CreateObject("Panel");
    o->rect().sizeDelta = {500, 800};
    auto* canvas = o->AddComponent<Canvas>();
    auto* fit = o->AddComponent<UpdateWorldSpaceCanvas>();
    fit->Fit(1080, 1920);
    EXPECT_FLOAT_EQ(o->rect().sizeDelta.x, 500) << "a screen-space canvas is left alone";
    canvas->worldSpace = true;
    // The screen is twice as high as wide, so the panel keeps its height of 800 and its width
    // becomes 800 / 2 = 400.
    fit->Fit(1000, 2000);
    EXPECT_FLOAT_EQ(o->rect().sizeDelta.x, 400);
    EXPECT_FLOAT_EQ(o->rect().sizeDelta.y, 800);
    EXPECT_FLOAT_EQ(fit->savedScreenRatio, 2);
    // An odd width works as a marker: a second fit to the saved ratio would turn it back into 400
    // if it did any work.
    o->rect().sizeDelta = {123, 800};
    fit->Fit(1000, 2000);
    EXPECT_FLOAT_EQ(o->rect().sizeDelta.x, 123) << "the same shape again changes nothing";
    // A width of zero gives no usable ratio, so the panel must keep its size.
    fit->Fit(0, 2000);
    EXPECT_FLOAT_EQ(o->rect().sizeDelta.x, 123);
}

}  // namespace
}  // namespace vorna
