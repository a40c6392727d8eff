#include "menus/TutorialManager.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vorna {

VORNA_REGISTER(TutorialManager, Component) {
    t.Field("tutorPopup", &TutorialManager::tutorPopup).Field("tutorAnim", &TutorialManager::tutorAnim);
    t.Op("ShowTutorPopup", &TutorialManager::ShowTutorPopup).Op("CloseTutorial", &TutorialManager::CloseTutorial);
}

void TutorialManager::Start() {
    if (!Prefs::HasKey(keys::Complete_Tutorial)) Invoke([this] { ShowTutorPopup(); }, 3.0f);
}

void TutorialManager::ShowTutorPopup() {
    if (GameObject* p = tutorPopup.get()) p->SetActive(true);
    if (Animator* a = tutorAnim.get()) a->SetTrigger("show");
}

void TutorialManager::CloseTutorial() {
    if (Animator* a = tutorAnim.get()) a->SetTrigger("idle");
    if (GameObject* p = tutorPopup.get()) p->SetActive(false);
    Prefs::SetInt(keys::Complete_Tutorial, 1);
}

}  // namespace vorna
