#include "duel/ProgressBars.h"

#include <algorithm>

#include "engine/ui/Accessibility.h"

namespace vorna {
namespace {

// One step of a bar on its way to `target`; with less motion the bar shows the target from
// the first step, so only the drawing changes, not when the fill ends.
void Step(Image& bar, float& level, float target) {
    level = std::min(target, level + 0.01f);
    bar.fillAmount = Accessibility::ReducedMotion() ? target : level;
}

}  // namespace

Sequence FillBars(Ref<Image> background, Ref<Image> foreground, int score) {
    const float target = std::min(1.f, static_cast<float>(score) / kFullBarPoints);
    float level = background ? background->fillAmount : target;
    for (Image* bar = background.get(); bar && level < target; bar = background.get()) {
        Step(*bar, level, target);
        co_await Wait(0.01);
    }
    co_await Wait(0.5);
    level = foreground ? foreground->fillAmount : target;
    for (Image* bar = foreground.get(); bar && level < target; bar = foreground.get()) {
        Step(*bar, level, target);
        co_await Wait(0.01);
    }
}

}  // namespace vorna
