// The logos quiz's answer: the player taps one of the four brand names.
#pragma once

#include "engine/ui/Image.h"
#include "quiz/four/AnswerSequence.h"

namespace vorna {

class GameLogosManager;

class AnswerLogosManager : public AnswerSequence {
    VORNA_COMPONENT(AnswerLogosManager)
public:
    static inline Ref<AnswerLogosManager> instance;
    static constexpr const char* kSquareWindow = "images/icons/mask-square";

    Ref<GameLogosManager> GameLogosManager_;
    Ref<Image> logoImage;
    Ref<Image> mask;

    void Awake() override;
    void ChooseAnswer(int index) { Answer(index); }
    // The countdown ran out: a wrong answer with no reply; later taps are not taken.
    void ShowGameOver();
    // Ready for the next question of the same level.
    void NextQuestion();

protected:
    const AnswerModeRow& Row() const override { return kLogosAnswer; }
    void BlockQuestion() override;
    void AfterBlock() override;
    void RemoveMask() override;
    bool Closes(bool right) override;
    void BeforeGameOver() override;

private:
    GameLogosManager* Question() const;
};

}  // namespace vorna
