// Lines of a text element: UTF-8 decoded, each character given the face that has it,
// wrapped to the box where the Unicode line-breaking rules allow (ICU, every language),
// aligned, and shrunk for best fit. All in target pixels, y down from the box's top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/ui/Text.h"

namespace vorna {

struct TextStyle {
    int pixelSize = 40;
    int minPixelSize = 0;  // > 0: best fit, shrinking down to this
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;
    TextAlign align = TextAlign::MiddleCenter;
    int boxWidth = 0, boxHeight = 0;
};

struct LaidGlyph {
    char32_t codepoint;
    FontFace face;
    int x;  // pen position in the line
};

struct LaidLine {
    std::vector<LaidGlyph> glyphs;
    int width = 0;     // up to the last character that is not a space
    int x = 0;         // left end in the box
    int baseline = 0;  // in the box
};

struct TextLayout {
    std::vector<LaidLine> lines;
    int pixelSize = 0;  // after best fit
    int width = 0, height = 0;
    bool brokeWord = false;  // some word did not fit a line and was cut
};

std::u32string DecodeUtf8(std::string_view text);
TextLayout LayOutText(FontLibrary& fonts, std::u32string_view text, const TextStyle& style);

}  // namespace vorna
