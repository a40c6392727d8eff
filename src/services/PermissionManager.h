// The consent switch of the settings panel: on while the player agrees to analytics and
// personalised ads, stored as the presence of "gdpr_on".
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Selectable.h"

namespace vorna {

class PermissionManager : public Component {
    VORNA_COMPONENT(PermissionManager)
public:
    Ref<Toggle> toggle;

    void Start() override;
    void CheckGDPRSettings();
    void PermissionOff();
};

}  // namespace vorna
