// Puts the translation of a phrase into the text of its object when it starts, so scene
// texts follow the player's language.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class LocalizedText : public Component {
    VORNA_COMPONENT(LocalizedText)
public:
    std::string phrase;
    bool upperCase = false;
    void Awake() override { Apply(); }
    void Apply();

private:
    std::string applied_;
};

}  // namespace vorna
