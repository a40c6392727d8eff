// What the garage's car picker holds: its swipe control, the car it moves and the place
// the car is heading for.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "ui/Swipe.h"

namespace vorna {

class SwipeCar : public Component {
    VORNA_COMPONENT(SwipeCar)
public:
    Ref<Swipe> swipesControls;
    Ref<GameObject> player;
    Vec3 desiredPosition{0, 0, 0};
};

}  // namespace vorna
