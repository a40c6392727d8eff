/*
 * Registers the component's fields by name; it defines no behaviour of its own.
 */
#include "ui/SwipeCar.h"

namespace vorna {

VORNA_REGISTER(SwipeCar, Component) {
    t.Field("swipesControls", &SwipeCar::swipesControls)
        .Field("player", &SwipeCar::player)
        .Field("desiredPosition", &SwipeCar::desiredPosition);
}

}  // namespace vorna
