// The end-of-level screen of every single-player quiz scene: pays the reward coin by coin,
// raises and saves the level, counts toward the offers and the review request, and offers
// continue, restart or the menu.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/BackKey.h"

namespace vorna {

class LevelSelect;

class GameOver : public Component, public HoldsBackKey {
    VORNA_COMPONENT(GameOver)
public:
    Ref<GameObject> goScreen;
    Ref<Animator> goAnim;
    Ref<Text> completedtext;
    Ref<Text> currentLevel;
    Ref<GameObject> currentLevelObj;
    Ref<GameObject> continuetBtn, restartBtn;
    Ref<GameObject> prizeObj;
    Ref<Text> rewardMoney;
    Ref<Text> money;
    int reward = 0;
    SequenceHandle countDownMoney = 0;
    bool isPuzzleMode = false, isLogosMode = false;
    Ref<Button> reportBtn;
    Ref<GameObject> fuelManager;
    Ref<GameObject> offerWindow;
    Ref<GameObject> fuelOfferWindow;
    Ref<GameObject> adsPopupObj;
    Ref<Animator> adsPopup;
    Ref<LevelSelect> levelSelect;
    Ref<Component> GoogleInAppReview_;

    void Awake() override;
    void Update() override;
    void OnSceneLoadRefused(const std::string& scene) override;
    // From the deciding answer until this screen shows, the back key waits: leaving then
    // would lose a win or escape the fuel charge.
    void AnswerTaken() { answerTaken_ = true; }
    // A ladder of several questions (logos) lets back work again between them.
    void AnswerReleased() { answerTaken_ = false; }
    bool HoldingBackKey() const override { return answerTaken_; }

    void ShowGameOverScreen();
    void Continue();
    void RestartGame();
    void Exit();
    void CheckAdsCounter();
    void ShowFuelOffer();
    void ShowRateBox();
    void ShowRegisterPush();
    void CloseGameOver();
    void ShowAdsPopup();
    void CloseAdsPopup();
    void ShowAds_2();
    void StartCountDown();
    void StopCountDown();

private:
    Sequence CountDown();
    void Reload(bool guessAfter);

    bool answerTaken_ = false;
    // Coins already in the balance that the count-down has not shown arriving yet.
    int uncounted_ = 0;
    SequenceHandle closing_ = 0;
};

}  // namespace vorna
