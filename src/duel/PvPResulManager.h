// The duel's result panel: decides win, loss or draw once when it opens, counts the win
// or charges the fuel, and offers the reward, a rematch or the way back.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class PvPController;

class PvPResulManager : public Component {
    VORNA_COMPONENT(PvPResulManager)
public:
    // Scene field "PvPController".
    Ref<PvPController> controller;
    Ref<GameObject> ResultScreen;
    Ref<Text> playerScores, botScores, playerName, botName, playerLevel, botLevel;
    Ref<Image> playerFlag, botFlag;
    Ref<GameObject> rewardScreen, backButton, nextButton, winText, loseText, drawText, rematchButton, refusedText;
    Ref<Text> rematchText;

    static constexpr float kRematchWait = 4;

    void Start() override;
    void ShowReward();
    void Rematch();

    bool won() const { return won_; }

private:
    Sequence RematchAnswer();
    bool won_ = false;
    bool rewardPaid_ = false;
    bool waiting_ = false;
};

// Loads the duel again against the same opponent: both scores back to 0, the stored
// opponent kept.
void ReloadDuel();

// The opponent's answer to a rematch offer, once the wait is over: a refusal hides the offer
// and forgets the opponent; an acceptance closes the result and reloads the duel.
void AnswerRematch(const Ref<GameObject>& resultScreen, const Ref<GameObject>& refusedText,
                   const Ref<GameObject>& rematchButton);

}  // namespace vorna
