// The models quiz's answer: the player taps one of the four photographs.
#pragma once

#include "quiz/four/AnswerSequence.h"

namespace vorna {

class AnswerModelsManager : public AnswerSequence {
    VORNA_COMPONENT(AnswerModelsManager)
public:
    static inline Ref<AnswerModelsManager> instance;

    void Awake() override;
    void ChooseCar(int index) { Answer(index); }
    // Brings the chosen photograph forward.
    void ShowCar();

protected:
    const AnswerModeRow& Row() const override { return kModelsAnswer; }
    void BlockQuestion() override;
    void ShowChosen() override { ShowCar(); }
};

}  // namespace vorna
