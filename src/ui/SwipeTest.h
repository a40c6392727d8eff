// Swipes that move an object between two places: the first allowed swipe goes left, the
// next right, and a second swipe the same way does nothing. Each move calls what the scene
// bound to it.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class SwipeTest : public Component {
    VORNA_COMPONENT(SwipeTest)
public:
    float minSwipeDistY = 0;
    float minSwipeDistX = 100;
    Vec2 startPos{0, 0};
    float speedX = 0;
    float horizontalSpeed = 500;
    bool right = false;
    bool left = true;
    ControlEvent onSwipeLeft, onSwipeRight;

    void Update() override;
};

}  // namespace vorna
