// A text element: wrapped inside its rectangle, aligned, in any of the game's languages.
#pragma once

#include "engine/ui/Image.h"

namespace vorna {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlign> {
    static std::vector<std::pair<const char*, TextAlign>> Names() {
        return {{"UpperLeft", TextAlign::UpperLeft},       {"UpperCenter", TextAlign::UpperCenter},
                {"UpperRight", TextAlign::UpperRight},     {"MiddleLeft", TextAlign::MiddleLeft},
                {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
                {"LowerLeft", TextAlign::LowerLeft},       {"LowerCenter", TextAlign::LowerCenter},
                {"LowerRight", TextAlign::LowerRight}};
    }
};

class Text : public Graphic {
    VORNA_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    // Shrinks the size (down to minSize) so the text fits its rectangle.
    bool bestFit = false;
    int minSize = 12;
    float lineSpacing = 1;
    Color outline = Color::Clear();
};

}  // namespace vorna
