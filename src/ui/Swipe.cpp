/*
 * Polls ReadSwipe on every update; a swipe sets the velocity and invokes that direction's event,
 * and the position then advances by velocity times frame time.
 */
#include "ui/Swipe.h"

#include "engine/core/Time.h"
#include "ui/SwipeInput.h"

namespace vorna {

VORNA_REGISTER(Swipe, Component) {
    t.Field("minSwipeDistY", &Swipe::minSwipeDistY)
        .Field("minSwipeDistX", &Swipe::minSwipeDistX)
        .Field("onSwipeLeft", &Swipe::onSwipeLeft)
        .Field("onSwipeRight", &Swipe::onSwipeRight);
}

void Swipe::Start() {
    const Vec3 at = rect().localPosition();
    destination = {at.x + 250, at.y, at.z};
}

void Swipe::Update() {
    switch (ReadSwipe(startPos, minSwipeDistX)) {
        case SwipeDirection::Right:
            velocity = {100, 0};
            if (rect().anchoredPosition.x <= -50) velocity = {0, 0};
            onSwipeRight.Invoke();
            break;
        case SwipeDirection::Left:
            velocity = {-100, 0};
            if (rect().anchoredPosition.x <= 50) velocity = {0, 0};
            onSwipeLeft.Invoke();
            break;
        case SwipeDirection::None:
            break;
    }
    // Runs on frames without a swipe too, so the object keeps its last velocity: at 100 units a
    // second, a 0.05 s frame moves it 5 units.
    rect().anchoredPosition = rect().anchoredPosition + velocity * Time::deltaTime();
}

}  // namespace vorna
