// The mask quiz's answer: the player picks one of four cars; the photograph is uncovered.
#pragma once

#include "engine/ui/Mask.h"
#include "quiz/four/AnswerSequence.h"

namespace vorna {

class AnswerMaskManager : public AnswerSequence {
    VORNA_COMPONENT(AnswerMaskManager)
public:
    static inline Ref<AnswerMaskManager> instance;
    Ref<Mask> mask;

    void Awake() override;
    void ChooseCar(int index) { Answer(index); }

protected:
    const AnswerModeRow& Row() const override { return kMaskAnswer; }
    void BlockQuestion() override;
    void RemoveMask() override;
};

}  // namespace vorna
