/*
 * Keeps the consent switch and the stored key in step: CheckGDPRSettings reads the key into the
 * toggle, PermissionOff writes the toggle back to the key.
 */
#include "services/PermissionManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"

namespace vorna {

VORNA_REGISTER(PermissionManager, Component) {
    t.Required("toggle", &PermissionManager::toggle);
    t.Op("CheckGDPRSettings", &PermissionManager::CheckGDPRSettings)
        .Op("PermissionOff", &PermissionManager::PermissionOff);
}

namespace {
// Analytics obeys the choice this switch records, from the first event of a run.
[[maybe_unused]] const bool kConsentKeySet = (Analytics::SetConsentKey(keys::GdprOn), true);
}  // namespace

void PermissionManager::Start() { CheckGDPRSettings(); }

void PermissionManager::CheckGDPRSettings() {
    if (Toggle* t = toggle.get()) t->SetIsOn(Prefs::HasKey(keys::GdprOn), false);
}

// Runs for a change in either direction, despite its name, and an unset toggle counts as off,
// which deletes the key.
void PermissionManager::PermissionOff() {
    AudioManager::PlayIfLive("Button_click");
    Toggle* t = toggle.get();
    if (t && t->isOn) {
        Prefs::SetInt(keys::GdprOn, 1);
        Log::Info("Iron contest true");
    } else {
        Prefs::DeleteKey(keys::GdprOn);
        Log::Info("Iron contest false");
    }
    // Comes after the key is written or deleted, so that analytics looks at the new choice.
    Analytics::RefreshConsent();
}

}  // namespace vorna
