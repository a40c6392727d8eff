// The player's answer in a royale round, marked as in the duel, and the passage through
// the waiting screen (2 s), the round result (3 s) and on to the next round (6 s) or the
// result screen. Three missed or wrong answers put the player out; the player still in
// after the last round wins the pool, paid the moment that round is answered.
#pragma once

#include "duel/PvPAnswerManager.h"

namespace vorna {

class RoyaleQuestionManager;
class RoyaleRoundResultManager;
class RoyaleController;

class RoyaleAnswerManager : public PvPAnswerManager {
    VORNA_COMPONENT(RoyaleAnswerManager)
public:
    static inline Ref<RoyaleAnswerManager> instance;

    Ref<RoyaleRoundResultManager> roundResultManager;
    Ref<RoyaleController> royaleController;
    Ref<GameObject> roundResultScreen, gameScreen, waitingScreen;
    // The lives left and the pool, on the game screen.
    Ref<Text> livesText, poolText;

    static constexpr float kWaitingDelay = 2;
    static constexpr float kWaitingSeconds = 3;
    static constexpr float kRoundResultSeconds = 6;
    static constexpr float kResultDelay = 3;

    void Awake() override;
    void Start() override;
    void ChooseAnswerHp(int index);
    // The countdown ran out before an answer: a miss.
    void TimeUp();
    void ShowWaiting();
    void ShowRoundResult();
    void NextRound();

    int lives() const { return lives_; }
    int rightAnswers() const { return right_; }
    int roundsPlayed() const { return played_; }
    bool out() const { return lives_ <= 0; }
    bool won() const { return won_; }
    int prize() const { return prize_; }
    bool over() const { return over_; }

protected:
    int CorrectSlot() const override;
    std::string Verdict(bool right) const override;
    bool LiftsCover(int kind) const override;

private:
    void Settle(bool right);
    void ShowLives();
    Sequence NextRoundSequence();
    Sequence ResultsSequence();
    int lives_ = 0, right_ = 0, played_ = 0, prize_ = 0;
    bool lastRight_ = false, won_ = false, over_ = false;
    int settledRound_ = 0, closedRound_ = 0;
};

}  // namespace vorna
