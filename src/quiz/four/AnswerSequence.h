// The reply every four-answer mode gives to a chosen answer, written once: the mode's row
// of the table below says what differs.
#pragma once

#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class GameOver;

enum class AnimTarget { None, Canvas, Image, Banner };

struct AnimStep {
    AnimTarget target = AnimTarget::None;
    const char* trigger = nullptr;
};

struct AnswerModeRow {
    const char* mode;
    int* rightAnswer;  // the field of Params holding the right slot
    int firstSlot;     // the slot number of answer_1
    std::array<AnimStep, 2> rightExtras, wrongExtras;
    float showChosenAfter;  // below 0: never; else the chosen (right) answer is brought forward
    bool colourRightAnswer;
    bool removeMask;
    float closingDelay;
    std::array<AnimStep, 3> closing;
};

extern const AnswerModeRow kModelsAnswer;
extern const AnswerModeRow kMaskAnswer;
extern const AnswerModeRow kYearAnswer;
extern const AnswerModeRow kLogosAnswer;
extern const AnswerModeRow kPuzzleAnswer;

class AnswerSequence : public Component {
    VORNA_COMPONENT(AnswerSequence)
public:
    Ref<GameOver> go;
    Ref<Animator> canvasAnim;
    Ref<Animator> plashkaAnim;
    Ref<Text> plashkaText;
    Ref<Animator> imageAnim;
    Ref<Text> answer_1, answer_2, answer_3, answer_4;
    Color correctAnswer{0.18f, 0.8f, 0.44f, 1};
    int chooseAnswer = -1;
    Ref<GameObject> fxCorrectAnswer, fxWrongAnswer;
    // Shown from the answer on; the scene's back key does nothing while it is.

    // Runs the sequence for the answer in slot `index`; a second answer is never taken.
    void Answer(int index);
    bool answered() const { return answered_; }

protected:
    virtual const AnswerModeRow& Row() const = 0;
    // The question controller's input block.
    virtual void BlockQuestion() = 0;
    // Removes the window over the photograph (mask mode).
    virtual void RemoveMask() {}
    // Brings the chosen answer forward (models mode).
    virtual void ShowChosen() {}
    // Runs right after the input block (the logos countdown pauses here).
    virtual void AfterBlock() {}
    // False when this answer leads to the next question of the level instead of the closing
    // sequence; the mode then goes on itself and calls TakeAnswersAgain.
    virtual bool Closes(bool /*right*/) { return true; }
    // Runs just before the game-over screen opens.
    virtual void BeforeGameOver() {}

    void TakeAnswersAgain() { answered_ = false; }
    // Ends the question as a wrong answer with no reply shown (a countdown ran out). Input
    // is refused from now on; false when an answer already ended it.
    bool EndUnanswered();

private:
    void Run(AnimStep step);
    Text* AnswerText(int slot) const;
    Sequence Closing();
    bool answered_ = false;
};

}  // namespace vorna
