// The score bars of the duel and the royale: a full bar is 150 points; the background bar
// fills first, the foreground follows half a second later.
#pragma once

#include "engine/scene/Sequence.h"
#include "engine/ui/Image.h"

namespace vorna {

inline constexpr float kFullBarPoints = 150;

// Fills `background` then `foreground` up to score / 150 in steps of 0.01 every 0.01 s.
Sequence FillBars(Ref<Image> background, Ref<Image> foreground, int score);

}  // namespace vorna
