/*
 * Start copies the saved setting to the switch and then listens for changes; LateUpdate copies it
 * again whenever the two differ.
 */
#include "ui/FrameTimeToggle.h"

#include "ui/FPSDisplay.h"

namespace vorna {

VORNA_REGISTER(FrameTimeToggle, Component) { t.Required("toggle", &FrameTimeToggle::toggle); }

void FrameTimeToggle::Start() {
    Toggle* t = toggle.get();
    if (!t) return;
    t->SetIsOn(FPSDisplay::Shown(), false);
    // The listener holds a Ref, not the raw pointer, so it can check that the toggle still exists.
    Ref<Toggle> weak = t;
    t->onValueChanged.AddListener([weak] {
        if (const Toggle* on = weak.get()) FPSDisplay::SetShown(on->isOn);
    });
}

void FrameTimeToggle::LateUpdate() {
    if (Toggle* t = toggle.get(); t && t->isOn != FPSDisplay::Shown()) t->SetIsOn(FPSDisplay::Shown(), false);
}

}  // namespace vorna
