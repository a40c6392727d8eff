// Following in the race: the camera eases toward its target, and the track is drawn
// from the camera's point; a canvas object stays on its target.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class CameraMove : public Component {
    VORNA_COMPONENT(CameraMove)
public:
    Ref<GameObject> target;
    float smoothing = 1;
    // What the camera looks at: placed so the camera's point sits at `viewOffset` on screen.
    Ref<GameObject> view;
    Vec2 viewOffset{0, 0};
    // Keeps this object within `keepMargin` units of it, so a camera pushed harder or softer
    // than its car never loses the car.
    Ref<GameObject> keepInView;
    float keepMargin = 300;

    void LateUpdate() override;
};

class CanvasMove : public Component {
    VORNA_COMPONENT(CanvasMove)
public:
    Ref<GameObject> target;
    void LateUpdate() override;
};

}  // namespace vorna
