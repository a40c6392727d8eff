// The settings switch for the frame-time overlay: shows the saved choice and saves a new one.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Selectable.h"

namespace vorna {

class FrameTimeToggle : public Component {
    VORNA_COMPONENT(FrameTimeToggle)
public:
    Ref<Toggle> toggle;

    void Start() override;
    void LateUpdate() override;  // follows the key as well
};

}  // namespace vorna
