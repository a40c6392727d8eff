/*
 * Registers Text as a Graphic and names the members it adds; colour and raycastTarget are named
 * with Graphic instead.
 */
#include "engine/ui/Text.h"

namespace vorna {

VORNA_REGISTER(Text, Graphic) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outline", &Text::outline);
}

}  // namespace vorna
