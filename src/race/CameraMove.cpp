/*
 * Moves the race camera and the objects tied to it in LateUpdate. The camera eases toward its
 * target, is then held near the kept object, and last the view is shifted from the final point.
 */
#include "race/CameraMove.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace vorna {

VORNA_REGISTER(CameraMove, Component) {
    t.Field("target", &CameraMove::target)
        .Field("smoothing", &CameraMove::smoothing)
        .Field("view", &CameraMove::view)
        .Field("viewOffset", &CameraMove::viewOffset)
        .Field("keepInView", &CameraMove::keepInView)
        .Field("keepMargin", &CameraMove::keepMargin);
}

VORNA_REGISTER(CanvasMove, Component) { t.Field("target", &CanvasMove::target); }

void CameraMove::LateUpdate() {
    Vec2& p = rect().anchoredPosition;
    if (GameObject* t = target.get()) {
        // The clamp stops a long frame from overshooting: at smoothing 1, 0.02 s covers 2% of the
        // gap.
        const float k = Clamp01(Time::deltaTime() * smoothing);
        const Vec2 to = t->rect().anchoredPosition;
        p = Vec2(Lerp(p.x, to.x, k), Lerp(p.y, to.y, k));
    }
    if (GameObject* keep = keepInView.get()) {
        const Vec2 c = keep->rect().anchoredPosition;
        p.x = std::clamp(p.x, c.x - keepMargin, c.x + keepMargin);
    }
    // The view moves against the camera.
    if (GameObject* v = view.get()) v->rect().anchoredPosition = viewOffset - p;
}

void CanvasMove::LateUpdate() {
    if (GameObject* t = target.get()) rect().anchoredPosition = t->rect().anchoredPosition;
}

}  // namespace vorna
