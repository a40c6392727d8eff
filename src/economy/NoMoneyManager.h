// A marker on the "not enough coins" notices, so they can be found by class; it has no
// fields and does nothing.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class NoMoneyManager : public Component {
    VORNA_COMPONENT(NoMoneyManager)
};

}  // namespace vorna
