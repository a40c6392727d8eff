/*
 * Ends a level: ShowGameOverScreen reads Params::guess and takes either the loss path, which only
 * sets up the panel, or the win path, which pays the reward, raises and saves the level and steps
 * the offer counters. The balance is raised at once, while a separate sequence lets the displayed
 * amount catch up through uncounted_. Continue and RestartGame reload through LevelSelect, and the
 * panel closes a second later unless the load is refused.
 */
#include "quiz/GameOver.h"

#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/SceneFade.h"
#include "menus/AudioManager.h"
#include "menus/LevelSelect.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "state/Saturating.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(GameOver, Component) {
    t.Required("goScreen", &GameOver::goScreen)
        .Required("goAnim", &GameOver::goAnim)
        .Required("completedtext", &GameOver::completedtext)
        .Required("currentLevel", &GameOver::currentLevel)
        .Required("currentLevelObj", &GameOver::currentLevelObj)
        .Required("continuetBtn", &GameOver::continuetBtn)
        .Required("restartBtn", &GameOver::restartBtn)
        .Required("prizeObj", &GameOver::prizeObj)
        .Required("rewardMoney", &GameOver::rewardMoney)
        .Required("money", &GameOver::money)
        .Field("reportBtn", &GameOver::reportBtn)
        .Required("fuelManager", &GameOver::fuelManager)
        .Field("offerWindow", &GameOver::offerWindow)
        .Field("fuelOfferWindow", &GameOver::fuelOfferWindow)
        .Field("adsPopupObj", &GameOver::adsPopupObj)
        .Field("adsPopup", &GameOver::adsPopup)
        .Required("levelSelect", &GameOver::levelSelect)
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

// The label shows the balance less the coins still to be counted. With 100 coins and a reward of
// 10 the balance is 110 at once and uncounted_ is 10, so the label starts at 100 and climbs to 110
// as uncounted_ falls.
void GameOver::Update() { SetText(money, std::to_string(SaturatingAdd(PlayerStats::money, -uncounted_))); }

void GameOver::ShowGameOverScreen() {
    // The result is on screen from here on, so the back key works again.
    answerTaken_ = false;
    Show(goScreen, true);
    Trigger(goAnim, "show");
    isPuzzleMode = isLogosMode = false;

    // Called before win and loss part ways, so both count toward the fuel offer.
    ShowFuelOffer();

    const std::string& scene = TheWorld().sceneName();
    // These are the values for scenes other than the two named below, which replace both the
    // number and the reward.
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
    // What the level pays; it stays on the screen after the count-down as what was won.
    SetText(rewardMoney, std::to_string(reward));
    if (Params::isBrandCategory) Show(currentLevelObj, false);

    // A loss returns from this block: no reward, no raised level, and no step of the ad and rating
    // counters.
    if (!Params::guess) {
        Show(continuetBtn, false);
        Show(prizeObj, false);
        Show(restartBtn, true);
        if (Text* t = completedtext.get()) {
            t->text = Localization::Get("FAILED!");
            t->color = Color{1, 0, 0, 1};
        }
        Params::guess = false;
        // Holders of the Vip key do not get the fuel panel, just as ShowFuelOffer skips them.
        if (!Prefs::HasKey(keys::Vip)) Show(fuelManager, true);
        return;
    }

    Show(continuetBtn, true);
    Show(restartBtn, false);
    Show(prizeObj, true);
    ShowRateBox();
    SaturatingIncrement(Params::adsCounter);
    CheckAdsCounter();
    if (AppodealManager* ads = AppodealManager::Live()) ads->ShowInterstitial();
    // Tested before the level is raised further down, so in the normal mode this is the win of
    // level 2, not the arrival at it.
    if (Params::levelCount == 2) ShowRegisterPush();

    // The reward is the player's, and written, in the same step as the level: leaving,
    // continuing or closing the game during the count-down loses nothing.
    const int before = PlayerStats::money;
    PlayerStats::Change(reward);
    // Takes the difference the balance really made rather than `reward`, so the label ends exactly
    // on the balance. Adding to the old value keeps coins of an unfinished count-down in the
    // count.
    uncounted_ = SaturatingAdd(uncounted_, PlayerStats::money - before);
    StartCountDown();

    // The level label was set earlier, so it keeps the number of the level just played while the
    // saved one moves on. A brand category raises no level in the last branch, though its reward
    // has been paid.
    if (isPuzzleMode) {
        SaturatingIncrement(Params::levelPuzzleCount);
        Prefs::SetInt(keys::CurrentPuzzleLevel, Params::levelPuzzleCount);
        CallOnLive("PostToLeaderboard", "PostValueOnLeaderboardPuzzle", IntArg(Params::levelPuzzleCount));
    } else if (isLogosMode) {
        SaturatingIncrement(Params::levelLogosCount);
        Prefs::SetInt(keys::CurrentLogosLevel, Params::levelLogosCount);
    } else if (!Params::isBrandCategory) {
        SaturatingIncrement(Params::levelCount);
        Prefs::SetInt(keys::CurrentLevel, Params::levelCount);
        CallOnLive("PostToLeaderboard", "PostValueOnLeaderboard", IntArg(Params::levelCount));
    }
    // The win is used up: showing the screen again without a new right answer takes the loss path
    // and pays nothing.
    Params::guess = false;
    Prefs::DeleteKey(keys::CurrentMode);
}

void GameOver::ShowFuelOffer() {
    if (Prefs::HasKey(keys::Vip)) return;
    // The count is read from the saved value each time, so it carries on across sessions. The 20th
    // call opens the window and saves 0, which starts the next round of 20.
    Params::fuelOfferCounter = SaturatingAdd(Prefs::GetInt(keys::FuelOfferCounter, 0), 1);
    Prefs::SetInt(keys::FuelOfferCounter, Params::fuelOfferCounter);
    if (Params::fuelOfferCounter == 20) {
        Show(fuelOfferWindow, true);
        Params::fuelOfferCounter = 0;
        Prefs::SetInt(keys::FuelOfferCounter, 0);
    }
}

void GameOver::ShowRateBox() {
    // The test uses the value before the increment: counting from 0, the first seven wins take 0
    // to 6 and the eighth takes 7 and asks. The counter is not reset here, so later wins go past 7
    // without asking.
    const int taken = Params::rateUsCounter;
    SaturatingIncrement(Params::rateUsCounter);
    if (taken == 7) {
        // The review component of the scene, else any live one.
        if (!CallOn(GoogleInAppReview_.get(), "RatingRequest")) CallOnLive("GoogleInAppReview", "RatingRequest");
    }
}

void GameOver::CheckAdsCounter() {
    // Going back to 0 makes the offer return after seven more wins.
    if (Params::adsCounter == 7) {
        Params::adsCounter = 0;
        Show(offerWindow, true);
    }
}

void GameOver::ShowRegisterPush() {
    if (!Prefs::HasKey(keys::PushShow)) Prefs::SetInt(keys::PushShow, 1);
}

void GameOver::StartCountDown() {
    // Two running sequences would both lower uncounted_ and play the coin sound, so the old one is
    // stopped first. The new one goes on with whatever is left in uncounted_.
    if (countDownMoney) StopSequence(countDownMoney);
    countDownMoney = StartSequence(CountDown());
}

void GameOver::StopCountDown() {
    if (countDownMoney) StopSequence(countDownMoney);
    countDownMoney = 0;
    uncounted_ = 0;  // the balance shows what it holds
}

// Only what the player sees: the coins are already in the balance and in "Money".
Sequence GameOver::CountDown() {
    co_await Wait(0.6);
    // One coin per 0.1 s after the opening pause, so a reward of 10 takes about 1.6 s.
    while (uncounted_ > 0) {
        co_await Wait(0.1);
        --uncounted_;
        AudioManager::PlayIfLive("Coin");
    }
    // Clears the handle so that a later start or stop does not act on a finished sequence.
    countDownMoney = 0;
}

void GameOver::Reload(bool guessAfter) {
    // Without a level select no load is requested here, and the check below then leaves the panel
    // open unless a load or fade is already under way.
    if (LevelSelect* ls = levelSelect.get()) {
        if (Params::isBrandCategory)
            ls->LoadBrandMode();
        else
            ls->SelectLevel();
    }
    // The panel goes with the scene; it stays open when no scene change is on its way.
    if (TheWorld().HasPendingLoad() || SceneFade::fading()) closing_ = Invoke([this] { CloseGameOver(); }, 1.0f);
    // Carries the choice onward: true from Continue, false from RestartGame.
    Params::guess = guessAfter;
}

void GameOver::OnSceneLoadRefused(const std::string& /*scene*/) {
    // The player stays in this scene after a refusal, so the delayed close is cancelled; otherwise
    // the panel and its buttons would vanish with nothing to replace them.
    if (closing_) StopSequence(closing_);
    closing_ = 0;
}

void GameOver::Continue() { Reload(true); }
void GameOver::RestartGame() { Reload(false); }

void GameOver::Exit() {
    AudioManager::PlayIfLive("ButtonClick");
    Params::isFirstCell = true;
    TheWorld().RequestLoad("Main_menu");
    if (AppodealManager* ads = AppodealManager::Live()) ads->ShowBannerBottom();
}

void GameOver::CloseGameOver() { Show(goScreen, false); }

void GameOver::ShowAdsPopup() {
    Show(adsPopupObj, true);
    Trigger(adsPopup, "show");
}

// Only the animation is told to leave; adsPopupObj stays active until ShowAds_2 hides it.
void GameOver::CloseAdsPopup() { Trigger(adsPopup, "idle"); }

void GameOver::ShowAds_2() {
    Trigger(goAnim, "idle");
    Show(adsPopupObj, false);
}

}  // namespace vorna
