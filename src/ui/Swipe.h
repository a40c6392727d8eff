// A picker moved by swipes: a swipe sends the object sliding and calls what the scene
// bound to that direction (the garage's next or previous car).
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Swipe : public Component {
    VORNA_COMPONENT(Swipe)
public:
    float minSwipeDistY = 0;
    float minSwipeDistX = 100;
    Vec2 startPos{0, 0};
    // The object's own rectangle; it slides at `velocity` units a second.
    Vec2 velocity{0, 0};
    Vec3 destination{0, 0, 0};
    ControlEvent onSwipeLeft, onSwipeRight;

    void Start() override;
    void Update() override;
};

}  // namespace vorna
