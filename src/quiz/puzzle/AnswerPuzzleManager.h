// The puzzle quiz's answer: the player taps one of the four cars; every tile then vanishes.
#pragma once

#include <vector>

#include "quiz/four/AnswerSequence.h"

namespace vorna {

class AnswerPuzzleManager : public AnswerSequence {
    VORNA_COMPONENT(AnswerPuzzleManager)
public:
    static inline Ref<AnswerPuzzleManager> instance;

    std::vector<Ref<GameObject>> hexes;
    Color wrongAnswer{0.91f, 0.3f, 0.24f, 1};

    void Awake() override;
    void ChooseAnswer(int index) { Answer(index); }

protected:
    const AnswerModeRow& Row() const override { return kPuzzleAnswer; }
    void BlockQuestion() override;
    void AfterBlock() override;
    // The whole photograph is shown, and a wrong choice is coloured too.
    void RemoveMask() override;
    void BeforeGameOver() override;
};

}  // namespace vorna
