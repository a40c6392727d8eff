// Controls the player presses: the shared interactable state and press tint, buttons and
// toggles.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"

namespace vorna {

class Selectable : public Component, public PointerTarget {
    VORNA_COMPONENT(Selectable)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted while pressed or disabled; default: own graphic
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.7f, 0.7f, 0.7f, 0.55f};

    // Interactable itself and not inside a group that turned interaction off.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // The tint the renderer applies to the target graphic now.
    Color CurrentTint() const;
    Graphic* TargetGraphic() const;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

class Button : public Selectable {
    VORNA_COMPONENT(Button)
public:
    ControlEvent onClick;
    void OnPointerClick(const PointerEvent&) override;
    // What a tap does, for code that presses a button itself.
    void Press();
};

class Toggle : public Selectable {
    VORNA_COMPONENT(Toggle)
public:
    bool isOn = true;
    Ref<GameObject> graphic;  // shown while on
    ControlEvent onValueChanged;

    void Start() override { Refresh(); }
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(const PointerEvent&) override;

private:
    void Refresh();
};

}  // namespace vorna
