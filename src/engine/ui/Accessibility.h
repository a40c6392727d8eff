// The player's own presentation choices, kept in the preference store: larger text, and
// less motion on screen. They change only what is drawn, never when anything happens.
#pragma once

namespace vorna {

struct TextStyle;

class Accessibility {
public:
    static constexpr const char* kLargeTextKey = "LargeText";          // int 0/1
    static constexpr const char* kReducedMotionKey = "ReducedMotion";  // int 0/1
    static constexpr float kLargeTextScale = 1.25f;

    static bool LargeText();
    static bool ReducedMotion();
    // 1, or kLargeTextScale with large text on.
    static float TextScale();

    // Applies the text scale to a style laid out at its normal size: the text grows, but
    // shrinks back where the larger size would not fit its box, never below what it was.
    static void ScaleText(TextStyle& style);
};

}  // namespace vorna
