/*
 * Fills the result panel once from the answer manager's totals and offers the way on. Start fixes
 * whether the match was won, and that choice decides which buttons show and which of ShowReward
 * and Rematch will act. The match must therefore be settled before Start runs, as later changes to
 * the totals are not read.
 */
#include "royale/RoyaleResulManager.h"

#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "duel/PvPResulManager.h"
#include "engine/locale/Localization.h"
#include "menus/AudioManager.h"
#include "royale/RoyaleAnswerManager.h"
#include "royale/RoyaleController.h"
#include "royale/RoyaleRules.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(RoyaleResulManager, Component) {
    t.Field("RoyaleController", &RoyaleResulManager::controller)
        .Field("RoyaleAnswerManager", &RoyaleResulManager::answerManager)
        .Field("ResultScreen", &RoyaleResulManager::ResultScreen)
        .Field("playerName", &RoyaleResulManager::playerName)
        .Field("playerFlag", &RoyaleResulManager::playerFlag)
        .Field("rewardScreen", &RoyaleResulManager::rewardScreen)
        .Field("backButton", &RoyaleResulManager::backButton)
        .Field("nextButton", &RoyaleResulManager::nextButton)
        .Field("winText", &RoyaleResulManager::winText)
        .Field("loseText", &RoyaleResulManager::loseText)
        .Field("rematchButton", &RoyaleResulManager::rematchButton)
        .Field("refusedText", &RoyaleResulManager::refusedText)
        .Field("rematchText", &RoyaleResulManager::rematchText)
        .Field("placeText", &RoyaleResulManager::placeText)
        .Field("roundsText", &RoyaleResulManager::roundsText)
        .Field("rightText", &RoyaleResulManager::rightText)
        .Field("prizeText", &RoyaleResulManager::prizeText)
        .Field("rewardAmount", &RoyaleResulManager::rewardAmount);
    t.Op("ShowReward", &RoyaleResulManager::ShowReward).Op("Rematch", &RoyaleResulManager::Rematch);
}

void RoyaleResulManager::Start() {
    const RoyaleAnswerManager* a = answerManager.get();
    // Without an answer manager the panel shows a loss with zero rounds, right answers and prize.
    won_ = a && a->won();
    const int prize = a ? a->prize() : 0;
    Show(winText, won_);
    Show(loseText, !won_);
    Show(nextButton, won_);
    Show(backButton, !won_);
    Show(rematchButton, !won_);
    Show(refusedText, false);
    // A winner is first whatever the statuses say. After a loss the place is one more than the
    // number of opponents not marked as gone.
    SetText(placeText, std::to_string(won_ ? 1 : royale::Place(royale::CurrentStatuses())));
    SetText(roundsText, std::to_string(a ? a->roundsPlayed() : 0));
    SetText(rightText, std::to_string(a ? a->rightAnswers() : 0));
    SetText(prizeText, std::to_string(prize));
    SetText(rewardAmount, "+" + std::to_string(prize));
    SetText(playerName, DuelPlayerName());
    if (Image* f = playerFlag.get()) f->SetSprite(PvPQuestionManager::PlayerFlagPath());
}

void RoyaleResulManager::ShowReward() {
    // The prize is already in the wallet; this only shows it.
    if (!won_ || rewardShown_) return;
    // Keeps a second press from playing the sound and switching the screens again.
    rewardShown_ = true;
    Show(ResultScreen, false);
    Show(rewardScreen, true);
    AudioManager::PlayIfLive("Purchase");
}

void RoyaleResulManager::Rematch() {
    if (won_ || waiting_) return;
    // Set before the wait and not cleared in this class, so repeated presses cannot start several
    // answers side by side.
    waiting_ = true;
    SetText(rematchText, Localization::Get("Waiting..."));
    StartSequence(RematchAnswer());
}

Sequence RoyaleResulManager::RematchAnswer() {
    co_await Wait(kRematchWait);
    // The answer comes 4 s after the request and is left to the duel's shared routine, which gets
    // this panel, the refusal text and the button to work on.
    AnswerRematch(ResultScreen, refusedText, rematchButton);
}

}  // namespace vorna
