/*
 * Update smooths the frame time and watches the key; LateUpdate then shows or hides the text and
 * fills it in. The choice is cached in shown_ and written to the preferences by SetShown.
 */
#include "ui/FPSDisplay.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace vorna {

VORNA_REGISTER(FPSDisplay, Component) {
    t.Field("text", &FPSDisplay::text);
    t.Op("ToggleOverlay", &FPSDisplay::ToggleOverlay);
}

bool FPSDisplay::Shown() {
    if (shown_ < 0) shown_ = Prefs::GetInt(kPrefKey, 0) == 1 ? 1 : 0;
    return shown_ == 1;
}

void FPSDisplay::SetShown(bool shown) {
    shown_ = shown ? 1 : 0;
    Prefs::SetInt(kPrefKey, shown_);
}

std::string FPSDisplay::Format(float dt) {
    // A zero frame time reports 0 fps instead of dividing by zero.
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", dt * 1000.0f, fps);
}

void FPSDisplay::Awake() {
    shown_ = -1;  // a restart or a cleared profile reads the setting afresh
    ClaimSingleInstance(this, instance);
}

void FPSDisplay::ToggleOverlay() { SetShown(!Shown()); }

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time, so a single slow frame barely shows.
    // Starting from 0, a first frame of 16 ms reads 1.6 ms.
    deltaTime += (Time::deltaTime() - deltaTime) * 0.1f;
    if (const EventSystem* e = EventSystem::current(); e && e->frameTimeKeyPressedThisFrame()) ToggleOverlay();
}

void FPSDisplay::LateUpdate() {
    Text* t = text.get();
    if (!t) return;
    const bool shown = Shown();
    t->gameObject()->SetActive(shown);
    if (shown) t->text = Format(deltaTime);
}

}  // namespace vorna
