// The first-run tutorial popup of the main menu, shown once per installation.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class TutorialManager : public Component {
    VORNA_COMPONENT(TutorialManager)
public:
    Ref<GameObject> tutorPopup;
    Ref<Animator> tutorAnim;

    void Start() override;
    void ShowTutorPopup();
    void CloseTutorial();
};

}  // namespace vorna
