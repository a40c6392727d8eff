// Moves the two stacked cards of a screen apart (and enlarges them) on screen shapes the
// layout was not drawn for: very tall phones and the wider ones near 3:5.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class ScaleManager : public Component {
    VORNA_COMPONENT(ScaleManager)
public:
    Ref<GameObject> slide1, slide2;
    // The point the two cards sit around; a layout whose middle is not the canvas centre
    // says where it is, so the cards keep clear of what lies between them.
    Vec2 centre{0, 0};

    void Start() override;
    // What Start does, for a screen of that width over height.
    void Apply(float aspect);
};

}  // namespace vorna
