/*
 * Judges the player's answers in a battle royale and moves the match from round to round. An
 * answer or a timeout ends in Settle, which updates the lives and decides whether the match is
 * over; delayed calls then lead through the waiting screen and the round result to NextRound. That
 * starts either the next question or the final results. The round number guards this path:
 * settledRound_ and closedRound_ remember the last round handled, so repeated calls within a round
 * have no effect.
 */
#include "royale/RoyaleAnswerManager.h"

#include "duel/DuelRules.h"
#include "duel/Timer.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "royale/RoyaleController.h"
#include "royale/RoyaleQuestionManager.h"
#include "royale/RoyaleRoundResultManager.h"
#include "royale/RoyaleRules.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {

VORNA_REGISTER(RoyaleAnswerManager, PvPAnswerManager) {
    t.Field<Ref<PvPQuestionManager>>("RoyaleQuestionManager", &RoyaleAnswerManager::questionManager)
        .Field("RoyaleRoundResultManager", &RoyaleAnswerManager::roundResultManager)
        .Field("RoyaleController", &RoyaleAnswerManager::royaleController)
        .Field("roundResultScreen", &RoyaleAnswerManager::roundResultScreen)
        .Field("gameScreen", &RoyaleAnswerManager::gameScreen)
        .Field("waitingScreen", &RoyaleAnswerManager::waitingScreen)
        .Field("livesText", &RoyaleAnswerManager::livesText)
        .Field("poolText", &RoyaleAnswerManager::poolText);
    t.Op("ChooseAnswerHp", &RoyaleAnswerManager::ChooseAnswerHp)
        .Op("TimeUp", &RoyaleAnswerManager::TimeUp)
        .Op("ShowWaiting", &RoyaleAnswerManager::ShowWaiting)
        .Op("ShowRoundResult", &RoyaleAnswerManager::ShowRoundResult)
        .Op("NextRound", &RoyaleAnswerManager::NextRound);
}

void RoyaleAnswerManager::Awake() { ClaimSingleInstance(this, instance, false); }

void RoyaleAnswerManager::Start() {
    lives_ = royale::kLives;
    ShowLives();
}

int RoyaleAnswerManager::CorrectSlot() const { return Params::correctRoyaleAnswer; }

std::string RoyaleAnswerManager::Verdict(bool right) const { return MarkedVerdict(right, right ? "CORRECT" : "WRONG"); }

bool RoyaleAnswerManager::LiftsCover(int kind) const { return kind == 2; }

void RoyaleAnswerManager::ShowLives() { SetText(livesText, std::to_string(lives_ > 0 ? lives_ : 0)); }

void RoyaleAnswerManager::ChooseAnswerHp(int index) {
    // One answer a round, only to one of the four slots, and none once the match is decided.
    if (over_ || Params::playerAnswered || index < 1 || index > 4) return;
    // Stands apart from playerAnswered, which the closing sequences clear; a settled round stays
    // settled.
    if (settledRound_ == Params::currentRoyaleRound) return;
    Settle(MarkAnswer(index));
}

void RoyaleAnswerManager::TimeUp() {
    if (over_ || Params::playerAnswered || settledRound_ == Params::currentRoyaleRound) return;
    // Input is blocked and the answer flag set before the wrong verdict is shown, so a late tap
    // cannot count as well.
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasBlock();
    Params::playerAnswered = true;
    Params::guess = false;
    ShowCorrectAnswer();
    AudioManager::PlayIfLive("Wrong");
    Trigger(plashkaAnim, "wrong");
    SetText(plashkaText, Verdict(false));
    Trigger(imageAnim, "wrong");
    if (LiftsCover(Params::currentPvPRound))
        if (Image* m = mask.get()) m->SetSprite("images/icons/mask-square");
    Settle(false);
}

void RoyaleAnswerManager::Settle(bool right) {
    settledRound_ = Params::currentRoyaleRound;
    ++played_;
    lastRight_ = right;
    // A right answer costs nothing and a wrong one or a timeout costs one life.
    if (right)
        ++right_;
    else
        --lives_;
    ShowLives();
    // Lives are tested before the round limit, so losing the last life in the final round is a
    // loss. A wrong answer there with lives to spare still wins.
    if (lives_ <= 0) {
        over_ = true;
    } else if (Params::currentRoyaleRound >= royale::kRounds) {
        // Still in after the last round: first place and the pool, written at once.
        over_ = true;
        won_ = true;
        // The prize is the pool as it stands now, kept in prize_ apart from the money total.
        prize_ = Params::royalePoolPrize;
        PlayerStats::money = duel::SaturatingAdd(PlayerStats::money, prize_);
        Prefs::SetInt(keys::Money, PlayerStats::money);
    }
    // Runs for a decided match too; over_ is already set and NextRound reads it later.
    Invoke([this] { ShowWaiting(); }, kWaitingDelay);
}

void RoyaleAnswerManager::ShowWaiting() {
    Show(waitingScreen, true);
    Invoke([this] { ShowRoundResult(); }, kWaitingSeconds);
}

void RoyaleAnswerManager::ShowRoundResult() {
    Show(waitingScreen, false);
    Show(roundResultScreen, true);
    if (RoyaleRoundResultManager* r = roundResultManager.get()) {
        r->SetPlayerStatus();
        // The own status uses the values Settle stored, as the answer itself was given two delays
        // earlier.
        r->SetOwnStatus(lastRight_, lives_);
    }
    NextRound();
}

void RoyaleAnswerManager::NextRound() {
    // Once a round, whoever asks.
    if (closedRound_ == Params::currentRoyaleRound) return;
    // Recorded before the sequence starts, because the round number does not change until its wait
    // is over and a second call could come in between.
    closedRound_ = Params::currentRoyaleRound;
    StartSequence(over_ ? ResultsSequence() : NextRoundSequence());
}

Sequence RoyaleAnswerManager::NextRoundSequence() {
    // The old round's flags and marks stay in place while its result is on screen.
    co_await Wait(kRoundResultSeconds);
    Show(roundResultScreen, false);
    for (const Ref<Animator>* a : {&gameScreenAnim, &plashkaAnim, &imageAnim}) Trigger(*a, "idle");
    Params::pvpBotAnswered = false;
    Params::playerAnswered = false;
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasUnBlock();
    // Moving the number on makes both round guards out of date, which opens the new round for an
    // answer and for closing.
    ++Params::currentRoyaleRound;
    SetText(poolText, std::to_string(Params::royalePoolPrize));
    for (const Ref<Text>* line : {&answer_1, &answer_2, &answer_3, &answer_4})
        if (Text* t = line->get()) {
            // The answer lines are reused, so the last round's colour and mark must go before the
            // new question appears.
            t->color = whiteColor;
            UnmarkText(t);
        }
    // The field holds the base type, while StartRound is called on the royale one; with another
    // manager no round starts.
    if (auto* q = dynamic_cast<RoyaleQuestionManager*>(questionManager.get())) q->StartRound();
}

// The round number is not advanced here, and over_ stays set, so answers are still refused
// although the flags are cleared and the input is unblocked.
Sequence RoyaleAnswerManager::ResultsSequence() {
    co_await Wait(kResultDelay);
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasUnBlock();
    for (const Ref<Animator>* a : {&gameScreenAnim, &plashkaAnim, &imageAnim}) Trigger(*a, "idle");
    Params::pvpBotAnswered = false;
    Params::playerAnswered = false;
    Show(roundResultScreen, false);
    // Comes last, once the round result is hidden and the animators are back at idle.
    if (RoyaleController* c = royaleController.get()) c->ShowResultScreen();
}

}  // namespace vorna
