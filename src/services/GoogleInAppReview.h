// The review request after the eighth won level of a run. On a desktop there is no store
// review dialog, so the game shows its own rating sheet, at most once per run; its rate
// control opens the store page from the settings.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class GoogleInAppReview : public Component {
    VORNA_COMPONENT(GoogleInAppReview)
public:
    Ref<GameObject> _reviewManager;  // the rating sheet
    Ref<Animator> sheetAnim;

    void Awake() override;
    void RatingRequest();
    void Rate();
    void Later();

    static bool ShownThisRun() { return shown_; }
    static void ResetForTests() { shown_ = false; }

private:
    void Close();
    static inline bool shown_ = false;
};

}  // namespace vorna
