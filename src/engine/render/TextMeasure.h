// How wide a text element's lines come out, in reference units, laid out as the renderer
// lays it out (best fit included), for layouts that follow their text.
#pragma once

#include "engine/ui/Text.h"

namespace vorna {

// The width of the longest line; 0 for an empty text or when no font is available.
[[nodiscard]] float MeasureTextWidth(const Text& text);

}  // namespace vorna
