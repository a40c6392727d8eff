#include "ui/SwipeInput.h"

#include <cmath>

#include "engine/ui/EventSystem.h"

namespace vorna {

SwipeDirection ReadSwipe(Vec2& startPos, float minSwipeDistX) {
    const EventSystem* events = EventSystem::current();
    if (!events) return SwipeDirection::None;
    // A quick flick can begin and end within one frame: its start is the press position.
    if (events->pointerPressedThisFrame()) startPos = events->pointerPressPosition();
    if (!events->pointerReleasedThisFrame()) return SwipeDirection::None;
    const float dx = events->pointerPosition().x - startPos.x;
    if (std::fabs(dx) <= minSwipeDistX) return SwipeDirection::None;
    return dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
}

}  // namespace vorna
