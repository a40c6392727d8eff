// The start-up scene: on the very first start it shows the consent screen until the
// player accepts; after that it moves on to the main menu at once.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class LoderSceneManager : public Component {
    VORNA_COMPONENT(LoderSceneManager)
public:
    Ref<GameObject> consentPanel;

    void Start() override;
    void Accept();
    void OpenPrivacy();
};

}  // namespace vorna
