/*
 * Turns the screen's width over height into an offset and sets the two cards that far above and
 * below `centre`. A shape outside the handled ranges leaves them where the scene put them.
 */
#include "ui/ScaleManager.h"

#include "engine/platform/Screen.h"

namespace vorna {

VORNA_REGISTER(ScaleManager, Component) {
    t.Field("slide1", &ScaleManager::slide1)
        .Field("slide2", &ScaleManager::slide2)
        .Field("centre", &ScaleManager::centre);
}

void ScaleManager::Start() { Apply(Screen::aspect()); }

void ScaleManager::Apply(float aspect) {
    auto place = [this](float offset, const float* scale) {
        const float sign[] = {1.0f, -1.0f};
        GameObject* slides[] = {slide1.get(), slide2.get()};
        for (int i = 0; i < 2; ++i) {
            if (!slides[i]) continue;
            // slide1 goes up and slide2 down: with centre y 0 and offset 370 they land at 370 and
            // -370.
            slides[i]->rect().SetLocalPosition({centre.x, centre.y + sign[i] * offset, 0});
            if (scale) slides[i]->rect().localScale = {*scale, *scale, *scale};
        }
    };
    // A 1080 by 2220 screen gives 0.486 and lands here.
    if (aspect > 0.48f && aspect < 0.49f) {
        const float enlarged = 1.16f;
        place(370, &enlarged);
    } else if (aspect > 0.46f && aspect < 0.47f) {
        // drawn for this shape: nothing to fix
    } else if ((aspect >= 0.625f && aspect < 0.7f) || aspect == 0.6f) {
        place(320, nullptr);
    }
}

}  // namespace vorna
