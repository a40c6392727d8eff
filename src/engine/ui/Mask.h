// Clips the object's children to the shape of its own image's sprite (or its rectangle);
// switching it off shows the children whole.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Mask : public Component {
    VORNA_COMPONENT(Mask)
public:
    bool showMaskGraphic = false;
};

}  // namespace vorna
