// Keeps a canvas laid out in the scene (not over the screen) as wide as the screen's shape
// asks for at its height, so it covers a wider or narrower screen edge to edge.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace vorna {

class UpdateWorldSpaceCanvas : public Component {
    VORNA_COMPONENT(UpdateWorldSpaceCanvas)
public:
    Ref<Canvas> cnv;
    float savedScreenRatio = 0;

    void Start() override;
    // What Start does, for a screen of that many pixels.
    void Fit(int screenWidth, int screenHeight);
};

}  // namespace vorna
