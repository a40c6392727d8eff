/*
 * Registers the mask component with its single field, showMaskGraphic.
 */
#include "engine/ui/Mask.h"

namespace vorna {

VORNA_REGISTER(Mask, Component) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace vorna
