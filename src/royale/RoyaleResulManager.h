// The royale's result panel: the place, the rounds played, the right answers and the
// prize, and the ways on: the reward screen after a win, a rematch after a loss, or home.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class RoyaleController;
class RoyaleAnswerManager;

class RoyaleResulManager : public Component {
    VORNA_COMPONENT(RoyaleResulManager)
public:
    // Scene fields "RoyaleController" and "RoyaleAnswerManager".
    Ref<RoyaleController> controller;
    Ref<RoyaleAnswerManager> answerManager;
    Ref<GameObject> ResultScreen;
    Ref<Text> playerName;
    Ref<Image> playerFlag;
    Ref<GameObject> rewardScreen, backButton, nextButton, winText, loseText, rematchButton, refusedText;
    Ref<Text> rematchText;
    Ref<Text> placeText, roundsText, rightText, prizeText, rewardAmount;

    static constexpr float kRematchWait = 4;

    void Start() override;
    void ShowReward();
    void Rematch();

private:
    Sequence RematchAnswer();
    bool won_ = false, rewardShown_ = false, waiting_ = false;
};

}  // namespace vorna
