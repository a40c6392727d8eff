/*
 * Measures a text element by running the full layout on its box and style and taking the widest
 * line, so wrapping and best fit count in the result.
 */
#include "engine/render/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Accessibility.h"

namespace vorna {

float MeasureTextWidth(const Text& text) {
    if (text.text.empty() || !text.gameObject()) return 0;
    // Kept for the whole run: opening the faces is the costly part.
    static FontLibrary* fonts = new FontLibrary();
    TextStyle st;
    st.pixelSize = std::clamp(text.fontSize, 1, FontLibrary::kMaxPixelSize);
    // At least 1, because LayOutText reads 0 as best fit off.
    st.minPixelSize = text.bestFit ? std::max(1, text.minSize) : 0;
    st.bold = text.bold;
    st.wrap = text.wrap;
    st.lineSpacing = text.lineSpacing;
    st.align = text.alignment;
    const Vec2 size = text.rect().rect().Size();
    // Clamped before rounding so that a huge or negative size stays within what an int can hold.
    st.boxWidth = static_cast<int>(std::lround(std::clamp(size.x, 0.f, 1e5f)));
    st.boxHeight = static_cast<int>(std::lround(std::clamp(size.y, 0.f, 1e5f)));
    Accessibility::ScaleText(st);
    const TextLayout layout = LayOutText(*fonts, DecodeUtf8(text.text), st);
    int widest = 0;
    for (const LaidLine& line : layout.lines) widest = std::max(widest, line.width);
    return static_cast<float>(widest);
}

}  // namespace vorna
