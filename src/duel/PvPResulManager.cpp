/*
 * Fills the duel's result panel from the two scores held in Params and handles what the player
 * does next. Start fixes the outcome in won_, has the controller settle the match, then sets
 * texts, flags and buttons. A win leads through ShowReward to the reward screen; a loss allows
 * Rematch, which waits and passes the decision to AnswerRematch. An accepted rematch goes through
 * ReloadDuel, which PvPRewardManager uses too.
 */
#include "duel/PvPResulManager.h"

#include "duel/DuelRules.h"
#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(PvPResulManager, Component) {
    t.Field("PvPController", &PvPResulManager::controller)
        .Field("ResultScreen", &PvPResulManager::ResultScreen)
        .Field("playerScores", &PvPResulManager::playerScores)
        .Field("botScores", &PvPResulManager::botScores)
        .Field("playerName", &PvPResulManager::playerName)
        .Field("botName", &PvPResulManager::botName)
        .Field("playerLevel", &PvPResulManager::playerLevel)
        .Field("botLevel", &PvPResulManager::botLevel)
        .Field("playerFlag", &PvPResulManager::playerFlag)
        .Field("botFlag", &PvPResulManager::botFlag)
        .Field("rewardScreen", &PvPResulManager::rewardScreen)
        .Field("backButton", &PvPResulManager::backButton)
        .Field("nextButton", &PvPResulManager::nextButton)
        .Field("winText", &PvPResulManager::winText)
        .Field("loseText", &PvPResulManager::loseText)
        .Field("drawText", &PvPResulManager::drawText)
        .Field("rematchButton", &PvPResulManager::rematchButton)
        .Field("refusedText", &PvPResulManager::refusedText)
        .Field("rematchText", &PvPResulManager::rematchText);
    t.Op("ShowReward", &PvPResulManager::ShowReward).Op("Rematch", &PvPResulManager::Rematch);
}

// The scores live outside the scene, so loading it again would not clear them; they are zeroed
// before the load is requested.
void ReloadDuel() {
    Params::pvpBotScore = 0;
    Params::pvpPlayerScore = 0;
    TheWorld().RequestLoad(TheWorld().sceneName());
}

void AnswerRematch(const Ref<GameObject>& resultScreen, const Ref<GameObject>& refusedText,
                   const Ref<GameObject>& rematchButton) {
    // A random 1 refuses: the panel stays open with the refusal text, and the stored opponent id
    // and level are removed.
    if (Random::Range(0, 2) == 1) {
        Show(refusedText, true);
        Show(rematchButton, false);
        Prefs::DeleteKey(keys::PvPBotId);
        Prefs::DeleteKey(keys::PvPBotLevel);
        return;
    }
    Show(resultScreen, false);
    ReloadDuel();
}

void PvPResulManager::Start() {
    const int p = Params::pvpPlayerScore, b = Params::pvpBotScore;
    won_ = p > b;
    Show(winText, p > b);
    Show(loseText, p < b);
    Show(drawText, p == b);
    Show(refusedText, false);
    // The scores were copied to locals above, so the lines below show the result as it stood
    // before settling.
    if (PvPController* c = controller.get()) c->SettleMatch();
    // At 5 to 3 only next shows, at 4 to 4 only back, at 3 to 5 back and rematch.
    Show(backButton, p <= b);
    Show(nextButton, p > b);
    Show(rematchButton, p < b);
    SetText(playerScores, std::to_string(p));
    SetText(botScores, std::to_string(b));
    SetText(playerLevel, Localization::Get("LEVEL") + " " + std::to_string(Params::levelCount));
    SetText(botLevel, Localization::Get("LEVEL") + " " + Params::pvpBotLevel);
    SetText(playerName, DuelPlayerName());
    SetText(botName, Params::pvpBotName);
    if (Image* f = playerFlag.get()) f->SetSprite(PvPQuestionManager::PlayerFlagPath());
    if (Image* f = botFlag.get(); f && controller) f->sprite = controller->FlagOf(Params::pvpBotFlag);
}

void PvPResulManager::ShowReward() {
    // The current scores are checked besides won_: once ReloadDuel has set both to 0, 0 <= 0
    // returns here. rewardPaid_ lets the switch happen once.
    if (!won_ || rewardPaid_ || Params::pvpPlayerScore <= Params::pvpBotScore) return;
    rewardPaid_ = true;
    Show(ResultScreen, false);
    Show(rewardScreen, true);
    // The coins are already in the wallet; this only shows them.
    AudioManager::PlayIfLive("Purchase");
}

void PvPResulManager::Rematch() {
    // Only a loser may ask, and once per panel, since waiting_ stays set after the answer.
    if (waiting_ || Params::pvpPlayerScore >= Params::pvpBotScore) return;
    waiting_ = true;
    SetText(rematchText, Localization::Get("Waiting..."));
    StartSequence(RematchAnswer());
}

Sequence PvPResulManager::RematchAnswer() {
    co_await Wait(kRematchWait);
    AnswerRematch(ResultScreen, refusedText, rematchButton);
}

}  // namespace vorna
