// Shows its picture as a mirror image, for a picture drawn facing the wrong way for its
// place on the screen.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class RotateImage : public Component {
    VORNA_COMPONENT(RotateImage)
public:
    void Start() override;
};

}  // namespace vorna
