/*
 * Derives the canvas width from its current height and the screen's height over width, and
 * remembers the ratio it fitted last.
 */
#include "ui/UpdateWorldSpaceCanvas.h"

#include "engine/platform/Screen.h"

namespace vorna {

VORNA_REGISTER(UpdateWorldSpaceCanvas, Component) {
    t.Field("savedScreenRatio", &UpdateWorldSpaceCanvas::savedScreenRatio);
}

void UpdateWorldSpaceCanvas::Start() { Fit(Screen::width(), Screen::height()); }

void UpdateWorldSpaceCanvas::Fit(int screenWidth, int screenHeight) {
    cnv = gameObject()->GetComponent<Canvas>();
    const Canvas* canvas = cnv.get();
    if (!canvas || !canvas->worldSpace || screenWidth <= 0 || screenHeight <= 0) return;
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    if (ratio == savedScreenRatio) return;
    RectTransform& rt = rect();
    const float height = rt.rect().Size().y;
    // A 1080 by 1920 screen has ratio 1.778, so a canvas 1920 high becomes 1080 wide.
    rt.SetSizeWithCurrentAnchors({height / ratio, height});
    savedScreenRatio = ratio;
}

}  // namespace vorna
