// The year quiz's answer: the player presses one of the four years (buttons 1 to 4).
#pragma once

#include "quiz/four/AnswerSequence.h"

namespace vorna {

class AnswerYearManager : public AnswerSequence {
    VORNA_COMPONENT(AnswerYearManager)
public:
    static inline Ref<AnswerYearManager> instance;

    void Awake() override;
    void ChooseAnswer(int index) { Answer(index); }

protected:
    const AnswerModeRow& Row() const override { return kYearAnswer; }
    void BlockQuestion() override;
};

}  // namespace vorna
