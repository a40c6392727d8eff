#include "ui/ProgressManager.h"

#include <algorithm>
#include <charconv>

#include "state/Params.h"

namespace vorna {
namespace {
int ReadPower(const Ref<Text>& text) {
    int v = 0;
    if (const Text* t = text.get()) std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
    return v;
}
}  // namespace

VORNA_REGISTER(ProgressManager, Component) {
    t.Field("progress_1", &ProgressManager::progress_1)
        .Field("progress_2", &ProgressManager::progress_2)
        .Field("gm", &ProgressManager::gm);
    t.Op("ProgressBar_1", &ProgressManager::ProgressBar_1).Op("ProgressBar_2", &ProgressManager::ProgressBar_2);
}

void ProgressManager::Start() {
    // Power bars say nothing about lap times or acceleration.
    const bool power = Params::levelMode == 1;
    for (Scrollbar* bar : {progress_1.get(), progress_2.get()})
        if (bar) {
            bar->size = 0;
            bar->UpdateVisuals();
            bar->gameObject()->SetActive(power);
        }
}

void ProgressManager::ProgressBar_1() {
    if (GameManager* g = gm.get()) hp1 = ReadPower(g->hp1);
    StartSequence(Grow(progress_1, hp1));
}

void ProgressManager::ProgressBar_2() {
    if (GameManager* g = gm.get()) hp2 = ReadPower(g->hp2);
    StartSequence(Grow(progress_2, hp2));
}

Sequence ProgressManager::Grow(Ref<Scrollbar> bar, int hp) {
    // A float counter, so a bar takes the same number of frames for a power as it always has.
    for (float x = 0; x < static_cast<float>(hp) / 100.0f; x += 0.04f) {
        if (Scrollbar* b = bar.get()) {
            b->size = std::min(1.0f, b->size + kGrowth);
            b->UpdateVisuals();
        }
        co_await NextFrame();
    }
}

}  // namespace vorna
