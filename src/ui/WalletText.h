// Shows the coin balance in the text of its object, kept current every frame, so a
// screen that asks for coins always says how many the player has.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class WalletText : public Component {
    VORNA_COMPONENT(WalletText)
public:
    void LateUpdate() override;
};

}  // namespace vorna
