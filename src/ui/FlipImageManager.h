// A picture shown the right way round or as its mirror image, by chance, so a repeated
// screen does not always look alike.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class FlipImageManager : public Component {
    VORNA_COMPONENT(FlipImageManager)
public:
    void Start() override;
    void FlipImage();
};

// Turns a layout rectangle half a turn about its vertical axis: its mirror image.
void Mirror(GameObject& object);

}  // namespace vorna
