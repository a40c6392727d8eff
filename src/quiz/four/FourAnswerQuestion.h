// What the question controllers of the four-answer modes share: the quiz canvas with its
// input block, the level display, the next-question transition, the way out to the level
// list and the report control.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "quiz/four/InputBlock.h"

namespace vorna {

class FourAnswerQuestion : public Component {
    VORNA_COMPONENT(FourAnswerQuestion)
public:
    Ref<Canvas> canvasUI;
    Ref<Text> levelCount;
    Ref<GameObject> levelCountObj;
    Ref<Text> bigCaption;
    Ref<Animator> canvasAnim;
    Ref<GameObject> fx_trail;

    void CanvasBlock() { block_.Block(*this, canvasUI); }
    void CanvasUnBlock() { block_.Unblock(canvasUI); }
    void NextQestion(float time);
    void LoadLevels();
    // The report control: opens the scene's report pop-up.
    void ReportMistake();

    // Builds and shows a question; false when none could be drawn.
    virtual bool PrepareQuestion() = 0;
    // No question could be drawn: input stays blocked, nothing is charged, one error.
    void QuestionNotPrepared(const std::string& why) { block_.HoldUnprepared(*this, canvasUI, why); }
    bool questionHeld() const { return block_.held(); }

protected:
    explicit FourAnswerQuestion(float releaseDelay) : block_(releaseDelay) {}
    // The "show" step every mode ends its build with: block, "show", a second release.
    void ShowQuestion();
    // Runs before the next question is built (the mask restarts its opening here).
    virtual void BeforeNextQuestion() {}

private:
    Sequence TransitionToNextQuestion(float time);
    InputBlock block_;
};

}  // namespace vorna
