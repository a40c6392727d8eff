/*
 * Decides whether a control may be used and how it is tinted, and turns clicks into button and
 * toggle events. Pointer down and up set the pressed state in the base class, while the click
 * handlers check for themselves that the control is enabled and interactable.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

namespace vorna {

VORNA_REGISTER(Selectable, Component) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("pressedTint", &Selectable::pressedTint)
        .Field("disabledTint", &Selectable::disabledTint);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the object itself, so a CanvasGroup beside the control counts as well as those on
    // its ancestors.
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (auto* group = o->GetComponent<CanvasGroup>(); group && !group->interactable) return false;
    return true;
}

Color Selectable::CurrentTint() const {
    // The disabled tint wins even while the control is held down.
    if (!IsInteractable()) return disabledTint;
    return pressed_ ? pressedTint : Color::White();
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

VORNA_REGISTER(Button, Selectable) { t.Field("onClick", &Button::onClick).Op("Press", &Button::Press); }

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

VORNA_REGISTER(Toggle, Selectable) {
    t.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic).Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the current state again neither touches the graphic nor raises the event; Start does
    // the first Refresh.
    if (on == isOn) return;
    isOn = on;
    Refresh();
    if (notify) onValueChanged.Invoke();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Refresh() {
    if (GameObject* g = graphic.get()) g->SetActive(isOn);
}

}  // namespace vorna
