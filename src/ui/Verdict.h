// Right and wrong are never told by colour alone: every verdict the player sees carries
// a tick or a cross, and a bar that turns red for a miss turns hatched as well.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

// "✔ " or "✘ " before the words.
std::string MarkedVerdict(bool right, std::string_view words);
// Puts the mark before a text that has none yet (an answer being marked right or wrong).
void MarkText(Text* text, bool right);
// Takes a mark off again, when the text is reused for the next question.
void UnmarkText(Text* text);
// A score bar that shows a miss: hatched as well as red; `missed` false puts it back.
void ShowMissOnBar(Image* bar, bool missed);

}  // namespace vorna
