// The comparison quiz's two power bars: when the answer is revealed each bar grows in step
// with its car's power, a thousandth of the bar per horsepower.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "quiz/compare/GameManager.h"

namespace vorna {

class ProgressManager : public Component {
    VORNA_COMPONENT(ProgressManager)
public:
    Ref<Scrollbar> progress_1, progress_2;
    Ref<GameManager> gm;
    int hp1 = 0;
    int hp2 = 0;

    static constexpr float kGrowth = 0.004f;  // per frame

    void Start() override;
    void ProgressBar_1();
    void ProgressBar_2();

private:
    Sequence Grow(Ref<Scrollbar> bar, int hp);
};

}  // namespace vorna
