// Value controls dragged by a finger: the slider (power quiz) and the scroll bar.
#pragma once

#include "engine/ui/Selectable.h"

namespace vorna {

class Slider : public Selectable {
    VORNA_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    bool vertical = false;
    Ref<GameObject> fillRect;    // stretched from the start to the value
    Ref<GameObject> handleRect;  // placed at the value
    ControlEvent onValueChanged;

    void Start() override { UpdateVisuals(); }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    // The value a finger at this canvas point would set.
    float ValueAt(Vec2 canvasPoint) const;
    // Where a finger goes to set this value (canvas units).
    Vec2 PointFor(float v) const;

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void UpdateVisuals();
};

class Scrollbar : public Selectable {
    VORNA_COMPONENT(Scrollbar)
public:
    float value = 0;  // 0 to 1
    float size = 0.2f;
    bool vertical = false;
    Ref<GameObject> handleRect;
    ControlEvent onValueChanged;

    void Start() override { UpdateVisuals(); }
    void SetValue(float v, bool notify = true);
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void UpdateVisuals();

private:
    float ValueAt(Vec2 p) const;
};

}  // namespace vorna
