#include "quiz/GameOver.h"

#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "menus/LevelSelect.h"
#include "ui/SceneRefs.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"

namespace vorna {
VORNA_REGISTER(GameOver, Component) {
    t.Required("goScreen", &GameOver::goScreen).Required("goAnim", &GameOver::goAnim)
        .Required("completedtext", &GameOver::completedtext).Required("currentLevel", &GameOver::currentLevel)
        .Required("currentLevelObj", &GameOver::currentLevelObj)
        .Required("continuetBtn", &GameOver::continuetBtn).Required("restartBtn", &GameOver::restartBtn)
        .Required("prizeObj", &GameOver::prizeObj).Required("rewardMoney", &GameOver::rewardMoney)
        .Required("money", &GameOver::money).Field("reportBtn", &GameOver::reportBtn)
        .Required("fuelManager", &GameOver::fuelManager).Field("offerWindow", &GameOver::offerWindow)
        .Field("fuelOfferWindow", &GameOver::fuelOfferWindow).Field("adsPopupObj", &GameOver::adsPopupObj)
        .Field("adsPopup", &GameOver::adsPopup).Required("levelSelect", &GameOver::levelSelect)
        .Field("GoogleInAppReview_", &GameOver::GoogleInAppReview_);
    t.Op("ShowGameOverScreen", &GameOver::ShowGameOverScreen)
        .Op("Continue", &GameOver::Continue)
        .Op("RestartGame", &GameOver::RestartGame)
        .Op("Exit", &GameOver::Exit)
        .Op("CheckAdsCounter", &GameOver::CheckAdsCounter)
        .Op("ShowFuelOffer", &GameOver::ShowFuelOffer)
        .Op("ShowRateBox", &GameOver::ShowRateBox)
        .Op("ShowRegisterPush", &GameOver::ShowRegisterPush)
        .Op("CloseGameOver", &GameOver::CloseGameOver)
        .Op("ShowAdsPopup", &GameOver::ShowAdsPopup)
        .Op("CloseAdsPopup", &GameOver::CloseAdsPopup)
        .Op("ShowAds_2", &GameOver::ShowAds_2)
        .Op("StartCountDown", &GameOver::StartCountDown)
        .Op("StopCountDown", &GameOver::StopCountDown);
}

void GameOver::Awake() { Show(goScreen, false); }

void GameOver::Update() {
    SetText(money, std::to_string(PlayerStats::money));
}

void GameOver::ShowGameOverScreen() {
    Show(goScreen, true);
    Trigger(goAnim, "show");
    isPuzzleMode = isLogosMode = false;

    ShowFuelOffer();

    const std::string& scene = TheWorld().sceneName();
    int shown = Params::levelCount;
    reward = Params::singleModeReward;
    if (scene == "Game_Puzzle") {
        shown = Params::levelPuzzleCount;
        reward = Params::singleModePuzzleReward;
        isPuzzleMode = true;
    } else if (scene == "Game_Logos") {
        shown = Params::levelLogosCount;
        reward = Params::logosModeReward;
        isLogosMode = true;
    }
    SetText(currentLevel, std::to_string(shown));
    if ((isPuzzleMode || isLogosMode) && reportBtn) reportBtn->interactable = false;
    SetText(rewardMoney, std::to_string(reward));
    if (Params::isBrandCategory) Show(currentLevelObj, false);

    if (!Params::guess) {
        Show(continuetBtn, false);
        Show(prizeObj, false);
        Show(restartBtn, true);
        if (Text* t = completedtext.get()) {
            t->text = Localization::Get("FAILED!");
            t->color = Color{1, 0, 0, 1};
        }
        Params::guess = false;
        if (!Prefs::HasKey(keys::Vip)) Show(fuelManager, true);
        return;
    }

    Show(continuetBtn, true);
    Show(restartBtn, false);
    Show(prizeObj, true);
    ShowRateBox();
    ++Params::adsCounter;
    CheckAdsCounter();
    CallOnLive("AppodealManager", "ShowInterstitial");
    if (Params::levelCount == 2) ShowRegisterPush();
    StartCountDown();

    if (isPuzzleMode) {
        ++Params::levelPuzzleCount;
        Prefs::SetInt(keys::CurrentPuzzleLevel, Params::levelPuzzleCount);
        CallOnLive("PostToLeaderboard", "PostValueOnLeaderboardPuzzle", IntArg(Params::levelPuzzleCount));
    } else if (isLogosMode) {
        ++Params::levelLogosCount;
        Prefs::SetInt(keys::CurrentLogosLevel, Params::levelLogosCount);
    } else if (!Params::isBrandCategory) {
        ++Params::levelCount;
        Prefs::SetInt(keys::CurrentLevel, Params::levelCount);
        CallOnLive("PostToLeaderboard", "PostValueOnLeaderboard", IntArg(Params::levelCount));
    }
    Params::guess = false;
    Prefs::DeleteKey(keys::CurrentMode);
}

void GameOver::ShowFuelOffer() {
    if (Prefs::HasKey(keys::Vip)) return;
    Params::fuelOfferCounter = Prefs::GetInt(keys::FuelOfferCounter, 0) + 1;
    Prefs::SetInt(keys::FuelOfferCounter, Params::fuelOfferCounter);
    if (Params::fuelOfferCounter == 20) {
        Show(fuelOfferWindow, true);
        Params::fuelOfferCounter = 0;
        Prefs::SetInt(keys::FuelOfferCounter, 0);
    }
}

void GameOver::ShowRateBox() {
    if (Params::rateUsCounter++ == 7) {
        // The review component of the scene, else any live one.
        if (!CallOn(GoogleInAppReview_.get(), "RatingRequest")) CallOnLive("GoogleInAppReview", "RatingRequest");
    }
}

void GameOver::CheckAdsCounter() {
    if (Params::adsCounter == 7) {
        Params::adsCounter = 0;
        Show(offerWindow, true);
    }
}

void GameOver::ShowRegisterPush() {
    if (!Prefs::HasKey(keys::PushShow)) Prefs::SetInt(keys::PushShow, 1);
}

void GameOver::StartCountDown() {
    StopCountDown();
    countDownMoney = StartSequence(CountDown());
}

void GameOver::StopCountDown() {
    if (countDownMoney) StopSequence(countDownMoney);
    countDownMoney = 0;
}

Sequence GameOver::CountDown() {
    co_await Wait(0.6);
    while (reward > 0) {
        co_await Wait(0.1);
        --reward;
        SetText(rewardMoney, std::to_string(reward));
        ++PlayerStats::money;
        AudioManager::PlayIfLive("Coin");
    }
    Prefs::SetInt(keys::Money, PlayerStats::money);
    countDownMoney = 0;
}

void GameOver::Reload(bool guessAfter) {
    Invoke([this] { CloseGameOver(); }, 1.0f);
    if (LevelSelect* ls = levelSelect.get()) {
        if (Params::isBrandCategory)
            ls->LoadBrandMode();
        else
            ls->SelectLevel();
    }
    Params::guess = guessAfter;
}

void GameOver::Continue() { Reload(true); }
void GameOver::RestartGame() { Reload(false); }

void GameOver::Exit() {
    AudioManager::PlayIfLive("ButtonClick");
    Params::isFirstCell = true;
    TheWorld().RequestLoad("Main_menu");
    CallOnLive("AppodealManager", "ShowBannerBottom");
}

void GameOver::CloseGameOver() { Show(goScreen, false); }

void GameOver::ShowAdsPopup() {
    Show(adsPopupObj, true);
    Trigger(adsPopup, "show");
}

void GameOver::CloseAdsPopup() {
    Trigger(adsPopup, "idle");
}

void GameOver::ShowAds_2() {
    Trigger(goAnim, "idle");
    Show(adsPopupObj, false);
}

}  // namespace vorna
