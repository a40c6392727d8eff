/*
 * Opens the tutorial popup three seconds after the start unless the completion key is saved.
 * Closing the popup writes that key, so a player who leaves before closing it meets the popup
 * again.
 */
#include "menus/TutorialManager.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(TutorialManager, Component) {
    t.Required("tutorPopup", &TutorialManager::tutorPopup).Required("tutorAnim", &TutorialManager::tutorAnim);
    t.Op("ShowTutorPopup", &TutorialManager::ShowTutorPopup).Op("CloseTutorial", &TutorialManager::CloseTutorial);
}

void TutorialManager::Start() {
    if (!Prefs::HasKey(keys::Complete_Tutorial)) Invoke([this] { ShowTutorPopup(); }, 3.0f);
}

void TutorialManager::ShowTutorPopup() {
    Show(tutorPopup, true);
    Trigger(tutorAnim, "show");
}

void TutorialManager::CloseTutorial() {
    Trigger(tutorAnim, "idle");
    Show(tutorPopup, false);
    // Start tests only that the key exists, not its value.
    Prefs::SetInt(keys::Complete_Tutorial, 1);
}

}  // namespace vorna
