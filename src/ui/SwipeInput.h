// The horizontal swipe of the first touch, shared by the swipe components: where it began,
// and at its end whether it went far enough left or right.
#pragma once

#include "engine/core/Math.h"

namespace vorna {

enum class SwipeDirection { None, Left, Right };

// Call once a frame (or physics step); `startPos` keeps where the touch began.
SwipeDirection ReadSwipe(Vec2& startPos, float minSwipeDistX);

}  // namespace vorna
