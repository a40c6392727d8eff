/*
 * Works as a two-state switch: `left` and `right` say which swipe is accepted next, and each
 * accepted one flips both, so opposite moves cancel out as long as horizontalSpeed stays the same.
 */
#include "ui/SwipeTest.h"

#include "menus/AudioManager.h"
#include "ui/SwipeInput.h"

namespace vorna {

VORNA_REGISTER(SwipeTest, Component) {
    t.Field("minSwipeDistY", &SwipeTest::minSwipeDistY)
        .Field("minSwipeDistX", &SwipeTest::minSwipeDistX)
        .Field("horizontalSpeed", &SwipeTest::horizontalSpeed)
        .Field("right", &SwipeTest::right)
        .Field("left", &SwipeTest::left)
        .Field("onSwipeLeft", &SwipeTest::onSwipeLeft)
        .Field("onSwipeRight", &SwipeTest::onSwipeRight);
}

void SwipeTest::Update() {
    const SwipeDirection d = ReadSwipe(startPos, minSwipeDistX);
    if (d == SwipeDirection::Right && right) {
        AudioManager::PlayIfLive("Whoosh_3");
        speedX = horizontalSpeed;
        // A single jump, not scaled by frame time: 500 moves the object 500 units in this frame.
        rect().anchoredPosition.x += speedX;
        // Flipped before Invoke, so a bound handler sees the new state.
        right = false;
        left = true;
        onSwipeRight.Invoke();
    } else if (d == SwipeDirection::Left && left) {
        AudioManager::PlayIfLive("Whoosh_3");
        speedX = -horizontalSpeed;
        rect().anchoredPosition.x += speedX;
        right = true;
        left = false;
        onSwipeLeft.Invoke();
    }
}

}  // namespace vorna
