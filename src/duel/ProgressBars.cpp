#include "duel/ProgressBars.h"

#include <algorithm>

namespace vorna {

Sequence FillBars(Ref<Image> background, Ref<Image> foreground, int score) {
    const float target = std::min(1.f, static_cast<float>(score) / kFullBarPoints);
    for (Image* bar = background.get(); bar && bar->fillAmount < target; bar = background.get()) {
        bar->fillAmount = std::min(target, bar->fillAmount + 0.01f);
        co_await Wait(0.01);
    }
    co_await Wait(0.5);
    for (Image* bar = foreground.get(); bar && bar->fillAmount < target; bar = foreground.get()) {
        bar->fillAmount = std::min(target, bar->fillAmount + 0.01f);
        co_await Wait(0.01);
    }
}

}  // namespace vorna
