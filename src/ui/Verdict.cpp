/*
 * Keeps no record of what is marked: the tick or cross at the front of the text is itself the
 * state that MarkText and UnmarkText test.
 */
#include "ui/Verdict.h"

namespace vorna {
namespace {
constexpr std::string_view kTick = "\u2714 ", kCross = "\u2718 ";
constexpr const char* kPlainBar = "images/ui/pill";
constexpr const char* kHatchedBar = "images/ui/pill_hatched";

bool Marked(std::string_view s) { return s.starts_with(kTick) || s.starts_with(kCross); }
}  // namespace

std::string MarkedVerdict(bool right, std::string_view words) {
    std::string out(right ? kTick : kCross);
    out += words;
    return out;
}

void MarkText(Text* text, bool right) {
    // A text already marked keeps its first mark, even if `right` now differs.
    if (!text || Marked(text->text)) return;
    text->text = MarkedVerdict(right, text->text);
}

void UnmarkText(Text* text) {
    if (!text || !Marked(text->text)) return;
    text->text.erase(0, kTick.size());  // both marks are the same length
}

void ShowMissOnBar(Image* bar, bool missed) {
    if (bar) bar->SetSprite(missed ? kHatchedBar : kPlainBar);
}

}  // namespace vorna
