/*
 * Converts between finger positions and values for sliders and scroll bars, and shows the value by
 * moving anchors. A press or drag maps the canvas point into the control's own rectangle, and
 * SetValue limits the result, updates the visuals and raises the event if the value changed. Code
 * that writes `value` directly must call UpdateVisuals itself.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace vorna {
namespace {
// Position of a canvas point along an object's rectangle, 0 at the start and 1 at the end.
float Along(const GameObject& o, Vec2 canvasPoint, bool vertical) {
    const Vec2 local = o.rect().LocalToWorld().Inverse().Apply(canvasPoint);
    const Rect r = o.rect().rect();
    const float len = vertical ? r.Size().y : r.Size().x;
    if (len <= 0) return 0;
    // Measured from the rectangle's minimum edge, since local zero is at the pivot: in a range of
    // -200 to 200, a local x of 100 gives 0.75. Points beyond the ends give 0 or 1.
    return Clamp01(vertical ? (local.y - r.min.y) / len : (local.x - r.min.x) / len);
}

void PlaceAt(GameObject* o, float t, bool vertical, bool stretchFromStart) {
    if (!o) return;
    auto& r = o->rect();
    if (vertical) {
        // A fill spans from 0 to t, while a handle has both anchors at t and so takes its length
        // from sizeDelta. The anchors across the axis are left alone.
        r.anchorMin.y = stretchFromStart ? 0 : t;
        r.anchorMax.y = t;
    } else {
        r.anchorMin.x = stretchFromStart ? 0 : t;
        r.anchorMax.x = t;
    }
}
}  // namespace

VORNA_REGISTER(Slider, Selectable) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("vertical", &Slider::vertical)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::normalizedValue() const {
    // An empty or reversed range counts as the start, which also avoids dividing by zero.
    if (maxValue <= minValue) return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
    float clamped = v < minValue ? minValue : (v > maxValue ? maxValue : v);
    // Rounding comes before the comparison, so dragging from 3.1 to 3.4 on a whole-number slider
    // stays at 3 and raises no event.
    if (wholeNumbers) clamped = std::round(clamped);
    const bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke();
}

float Slider::ValueAt(Vec2 p) const { return Lerp(minValue, maxValue, Along(*gameObject(), p, vertical)); }

Vec2 Slider::PointFor(float v) const {
    // The inverse of ValueAt for values in the range; the point lies midway across the control.
    const float t = maxValue > minValue ? Clamp01((v - minValue) / (maxValue - minValue)) : 0;
    const Rect r = rect().rect();
    const Vec2 local =
        vertical ? Vec2{r.Center().x, Lerp(r.min.y, r.max.y, t)} : Vec2{Lerp(r.min.x, r.max.x, t), r.Center().y};
    return rect().LocalToWorld().Apply(local);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    // The base call records the press for the tint; the value then jumps to the finger without
    // waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetValue(ValueAt(e.position));
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetValue(ValueAt(e.position));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    PlaceAt(fillRect.get(), t, vertical, true);
    PlaceAt(handleRect.get(), t, vertical, false);
}

VORNA_REGISTER(Scrollbar, Selectable) {
    t.Field("value", &Scrollbar::value)
        .Field("size", &Scrollbar::size)
        .Field("vertical", &Scrollbar::vertical)
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}

void Scrollbar::SetValue(float v, bool notify) {
    const float clamped = Clamp01(v);
    const bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke();
}

float Scrollbar::ValueAt(Vec2 p) const { return Along(*gameObject(), p, vertical); }

void Scrollbar::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetValue(ValueAt(e.position));
}

void Scrollbar::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetValue(ValueAt(e.position));
}

void Scrollbar::UpdateVisuals() {
    GameObject* h = handleRect.get();
    if (!h) return;
    const float s = Clamp01(size);
    // The handle travels only over the space it leaves free: size 0.2 and value 0.5 span 0.4 to
    // 0.6, and value 1 spans 0.8 to 1, never past the end.
    const float start = value * (1 - s);
    auto& r = h->rect();
    if (vertical) {
        r.anchorMin.y = start;
        r.anchorMax.y = start + s;
    } else {
        r.anchorMin.x = start;
        r.anchorMax.x = start + s;
    }
}

}  // namespace vorna
