/*
 * Registers the marker class by name, without fields or operations.
 */
#include "economy/NoMoneyManager.h"

namespace vorna {
VORNA_REGISTER(NoMoneyManager, Component) {}
}  // namespace vorna
