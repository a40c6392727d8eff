// The player's answer in a duel round, its marking and points, and the passage to the
// next round (2.5 s) or, after round 6, to the result screen (3 s).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class Timer;
class PvPQuestionManager;
class PvPController;

class PvPAnswerManager : public Component {
    VORNA_COMPONENT(PvPAnswerManager)
public:
    static inline Ref<PvPAnswerManager> instance;

    // Scene fields "Timer", "PvPQuestionManager" and "PvPController".
    Ref<Timer> timerRef;
    Ref<PvPQuestionManager> questionManager;
    Ref<PvPController> controller;
    int _chooseAnswer = 0;
    Ref<Animator> plashkaAnim;
    Ref<Text> plashkaText;
    Ref<GameObject> fxCorrectAnswer, fxWrongAnswer;
    Ref<Animator> imageAnim;
    Ref<Text> answer_1, answer_2, answer_3, answer_4;
    Ref<Text> year_1, year_2, year_3, year_4;
    Color correctAnswer{0.18f, 0.8f, 0.44f, 1};
    Ref<Animator> gameScreenAnim;
    Ref<Text> playerScoreText;
    Ref<Image> progressBarBg, progressBar;
    Ref<Image> progressBarBot;
    Color redColor{0.91f, 0.3f, 0.24f, 1}, greenColor{0.18f, 0.8f, 0.44f, 1}, whiteColor{1, 1, 1, 1};
    Ref<Image> mask;

    static constexpr float kNextRoundPause = 2.5f;
    static constexpr float kResultPause = 3.0f;

    void Awake() override;
    void ChooseAnswerHp(int index);
    void NextRound();
    void ShowCorrectAnswer();
    // The last round is answered and its result is waiting to be shown.
    bool resultPending() const { return results_ != 0; }
    // Shows that result now (the player leaving during the reveal must not escape it).
    void FinishResultNow();

protected:
    // The steps every answer takes, in the duel and the royale: sounds, verdict, colours,
    // effects and the cover. Returns whether the answer was right.
    bool MarkAnswer(int index);
    // What differs between the two modes' marking.
    virtual int CorrectSlot() const;
    virtual std::string Verdict(bool right) const;
    virtual bool LiftsCover(int kind) const;
    void PaintSlot(int slot, Color c, bool right);

private:
    Text* SlotText(int slot) const;
    Sequence NextRoundSequence();
    Sequence ResultsSequence();
    void ShowResults();
    int closedRound_ = 0;
    SequenceHandle results_ = 0, fill_ = 0;
};

}  // namespace vorna
