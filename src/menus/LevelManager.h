// The "Levels" screen: a paged list of six pages with indicator circles, whose fourth
// entry is bought for coins before its controls appear.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace vorna {

class LevelManager : public Component {
    VORNA_COMPONENT(LevelManager)
public:
    Ref<ScrollRect> scrollView;
    Ref<Image> circle_1, circle_2, circle_3, circle_4, circle_5, circle_6;
    Ref<GameObject> playBtn4, ratingBtn4, unlockBtn4;
    Ref<GameObject> unlockPopup, completePopup;
    Ref<Animator> popupAnim;
    // The arrows; each is hidden on the page it cannot leave by.
    Ref<GameObject> previousBtn, nextBtn;
    float x = 0;
    int unlock4Cost = 60;

    void Start() override;
    void Update() override;
    void UnlockLevel_4();
    void ShowUnlockPopup();
    void CloseUnlockPopup();
    void CloseCopmletePopup();
    void NextLevel();
    void PreviousLevel();
    void RestoreIAP();
    void BackToMainMenu();
    void LoadMainMenu() { BackToMainMenu(); }

private:
    void MoveList(float to);
    int shownPage_ = -1;
};

}  // namespace vorna
