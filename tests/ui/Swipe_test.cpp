// Swipes: what counts as one, the two-place picker, and the calls a scene binds to them.
#include "ui/Swipe.h"

#include <gtest/gtest.h>

#include "support/GameHarness.h"
#include "ui/SwipeTest.h"

namespace vorna {
namespace {
using test::GameHarness;

void Drag(GameHarness& h, Vec2 from, Vec2 to) {
    h.app().events().PointerDown(from);
    h.Frames(1);
    h.app().events().PointerMove(to);
    h.app().events().PointerUp(to);
    h.Frames(1);
}

TEST(SwipeTest, TwoLeftSwipesInARowMoveOnceAndTheNextRightComesBack) {
    GameHarness h;
    auto* s = h.world().CreateObject("Picker")->AddComponent<SwipeTest>();
    s->minSwipeDistX = 100;
    s->horizontalSpeed = 500;
    int lefts = 0, rights = 0;
    s->onSwipeLeft.AddListener([&] { ++lefts; });
    s->onSwipeRight.AddListener([&] { ++rights; });
    h.Frames(1);
    const Vec2 mid{540, 960};
    struct Step {
        float dx;
        float x;  // where the object is after it
        int lefts, rights;
    };
    const Step steps[] = {
        {+300, 0, 0, 0},     // the first allowed swipe goes left
        {-300, -500, 1, 0},  // left
        {-300, -500, 1, 0},  // left again: nothing
        {-90, -500, 1, 0},   // too short to count
        {+300, 0, 1, 1},     // right, back
        {+300, 0, 1, 1},
    };
    for (const Step& st : steps) {
        Drag(h, mid, {mid.x + st.dx, mid.y});
        EXPECT_FLOAT_EQ(s->rect().anchoredPosition.x, st.x) << st.dx;
        EXPECT_EQ(lefts, st.lefts);
        EXPECT_EQ(rights, st.rights);
    }
    // A flick that starts and ends within one frame still counts from where it began.
    h.app().events().PointerDown(mid);
    h.app().events().PointerUp({mid.x - 300, mid.y});
    h.Frames(1);
    EXPECT_FLOAT_EQ(s->rect().anchoredPosition.x, -500);
}

TEST(Swipe, ASwipeSendsThePickerSlidingUnlessItIsAtTheEdge) {
    GameHarness h;
    auto* s = h.world().CreateObject("Picker")->AddComponent<Swipe>();
    int lefts = 0, rights = 0;
    s->onSwipeLeft.AddListener([&] { ++lefts; });
    s->onSwipeRight.AddListener([&] { ++rights; });
    h.Frames(1);
    EXPECT_FLOAT_EQ(s->destination.x, 250);
    const Vec2 mid{540, 960};

    Drag(h, mid, {mid.x + 300, mid.y});
    EXPECT_EQ(s->velocity.x, 100);
    EXPECT_EQ(rights, 1);
    h.Frames(60);
    EXPECT_NEAR(s->rect().anchoredPosition.x, 100 * 61.0f / 60, 0.5f);

    // Left of x = 50 a left swipe stops at once; it still reaches the bound call.
    s->rect().anchoredPosition.x = 40;
    Drag(h, mid, {mid.x - 300, mid.y});
    EXPECT_EQ(s->velocity.x, 0);
    EXPECT_EQ(lefts, 1);
    s->rect().anchoredPosition.x = 200;
    Drag(h, mid, {mid.x - 300, mid.y});
    EXPECT_EQ(s->velocity.x, -100);
    s->rect().anchoredPosition.x = -60;
    Drag(h, mid, {mid.x + 300, mid.y});
    EXPECT_EQ(s->velocity.x, 0);
    EXPECT_EQ(rights, 2);
}

}  // namespace
}  // namespace vorna
