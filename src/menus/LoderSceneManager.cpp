/*
 * Chooses at start-up between the consent panel and the main menu, and answers the panel's
 * buttons. Accept stores its keys before it requests the menu, so the next start finds GdprAccept
 * and goes straight on.
 */
#include "menus/LoderSceneManager.h"

#include "engine/core/Settings.h"
#include "engine/platform/Opener.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "state/Keys.h"

namespace vorna {

VORNA_REGISTER(LoderSceneManager, Component) {
    t.Required("consentPanel", &LoderSceneManager::consentPanel);
    t.Op("Accept", &LoderSceneManager::Accept).Op("OpenPrivacy", &LoderSceneManager::OpenPrivacy);
}

void LoderSceneManager::Start() {
    // The key's presence is enough; its value is not read.
    if (Prefs::HasKey(keys::GdprAccept) || !consentPanel) {
        TheWorld().RequestLoad("Main_menu");
        return;
    }
    consentPanel->SetActive(true);
}

void LoderSceneManager::Accept() {
    Prefs::SetInt(keys::GdprAccept, 1);
    Prefs::SetInt(keys::GdprOn, 1);
    TheWorld().RequestLoad("Main_menu");
}

void LoderSceneManager::OpenPrivacy() { Opener::Open(Settings::Get("privacyUrl")); }

}  // namespace vorna
