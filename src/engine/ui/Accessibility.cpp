#include "engine/ui/Accessibility.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/render/TextLayout.h"

namespace vorna {

bool Accessibility::LargeText() { return Prefs::GetInt(kLargeTextKey) != 0; }

bool Accessibility::ReducedMotion() { return Prefs::GetInt(kReducedMotionKey) != 0; }

float Accessibility::TextScale() { return LargeText() ? kLargeTextScale : 1.f; }

void Accessibility::ScaleText(TextStyle& style) {
    const float scale = TextScale();
    if (scale == 1.f) return;
    const int normal = style.pixelSize;
    style.pixelSize =
        std::min(FontLibrary::kMaxPixelSize, static_cast<int>(std::lround(static_cast<float>(normal) * scale)));
    // A text that fitted at its normal size still fits: best fit stops no lower than that.
    style.minPixelSize = style.minPixelSize > 0 ? style.minPixelSize : normal;
}

}  // namespace vorna
