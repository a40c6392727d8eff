/*
 * Takes a duel round from the player's choice of a slot to the next question or the results
 * screen. ChooseAnswerHp has MarkAnswer stop the timer and show the verdict, adds the points for a
 * right answer, and calls NextRound once both sides have answered. NextRound starts a delayed
 * sequence that resets the screen and asks the next question, or from round 6 on settles the match
 * and leads to the results. The round number, the player's score and the answered flags live in
 * Params, so the order in which they change matters.
 */
#include "duel/PvPAnswerManager.h"

#include "duel/DuelRules.h"
#include "duel/ProgressBars.h"
#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "duel/Timer.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {
namespace {
constexpr const char* kPlainCover = "images/icons/mask-square";

// Rounds 1 to 4 answer with car names, 5 and 6 with numbers in the captions.
bool AnswersAreNumbers(int round) { return round >= 5; }

// Takes the first object with the tag; the reference is empty when the scene has none.
Ref<GameObject> FxPoint() {
    const auto points = TheWorld().FindWithTag("FxPoint");
    return points.empty() ? Ref<GameObject>() : Ref<GameObject>(points.front());
}
}  // namespace

VORNA_REGISTER(PvPAnswerManager, Component) {
    t.Field("Timer", &PvPAnswerManager::timerRef)
        .Field("PvPQuestionManager", &PvPAnswerManager::questionManager)
        .Field("PvPController", &PvPAnswerManager::controller)
        .Field("plashkaAnim", &PvPAnswerManager::plashkaAnim)
        .Field("plashkaText", &PvPAnswerManager::plashkaText)
        .Field("fxCorrectAnswer", &PvPAnswerManager::fxCorrectAnswer)
        .Field("fxWrongAnswer", &PvPAnswerManager::fxWrongAnswer)
        .Field("imageAnim", &PvPAnswerManager::imageAnim)
        .Field("answer_1", &PvPAnswerManager::answer_1)
        .Field("answer_2", &PvPAnswerManager::answer_2)
        .Field("answer_3", &PvPAnswerManager::answer_3)
        .Field("answer_4", &PvPAnswerManager::answer_4)
        .Field("year_1", &PvPAnswerManager::year_1)
        .Field("year_2", &PvPAnswerManager::year_2)
        .Field("year_3", &PvPAnswerManager::year_3)
        .Field("year_4", &PvPAnswerManager::year_4)
        .Field("correctAnswer", &PvPAnswerManager::correctAnswer)
        .Field("gameScreenAnim", &PvPAnswerManager::gameScreenAnim)
        .Field("playerScoreText", &PvPAnswerManager::playerScoreText)
        .Field("progressBarBg", &PvPAnswerManager::progressBarBg)
        .Field("progressBar", &PvPAnswerManager::progressBar)
        .Field("progressBarBot", &PvPAnswerManager::progressBarBot)
        .Field("redColor", &PvPAnswerManager::redColor)
        .Field("greenColor", &PvPAnswerManager::greenColor)
        .Field("whiteColor", &PvPAnswerManager::whiteColor)
        .Field("mask", &PvPAnswerManager::mask);
    t.Op("ChooseAnswerHp", &PvPAnswerManager::ChooseAnswerHp)
        .Op("NextRound", &PvPAnswerManager::NextRound)
        .Op("ShowCorrectAnswer", &PvPAnswerManager::ShowCorrectAnswer);
}

void PvPAnswerManager::Awake() { ClaimSingleInstance(this, instance, false); }

// The text that shows a slot depends on the current round: slot 2 is answer_2 in round 4 but
// year_2 in round 5. Painting must therefore happen before the round number moves on. A slot
// outside 1 to 4 gives null, which PaintSlot skips.
Text* PvPAnswerManager::SlotText(int slot) const {
    const Ref<Text>* lines[] = {&answer_1, &answer_2, &answer_3, &answer_4};
    const Ref<Text>* captions[] = {&year_1, &year_2, &year_3, &year_4};
    if (slot < 1 || slot > 4) return nullptr;
    const auto i = static_cast<std::size_t>(slot - 1);
    return (AnswersAreNumbers(Params::currentPvPRound) ? captions[i] : lines[i])->get();
}

void PvPAnswerManager::PaintSlot(int slot, Color c, bool right) {
    if (Text* t = SlotText(slot)) {
        t->color = c;
        MarkText(t, right);
    }
}

bool PvPAnswerManager::LiftsCover(int kind) const { return kind == 3 || kind == 4; }

int PvPAnswerManager::CorrectSlot() const { return Params::correctPvpAnswer; }

std::string PvPAnswerManager::Verdict(bool right) const {
    return MarkedVerdict(right, Localization::Get(right ? "CORRECT" : "WRONG"));
}

// Shows the outcome of a choice and returns whether it was right, but leaves the score to
// ChooseAnswerHp. Setting playerAnswered here is what makes ChooseAnswerHp refuse a second choice
// in the same round.
bool PvPAnswerManager::MarkAnswer(int index) {
    AudioManager::PlayIfLive("Choose");
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasBlock();
    if (Timer* t = timerRef.get()) t->StopTimer();
    _chooseAnswer = index;
    const bool right = index == CorrectSlot();
    Params::guess = right;
    Params::playerAnswered = true;
    if (right) {
        AudioManager::PlayIfLive("Correct");
        Trigger(plashkaAnim, "correct");
        Trigger(imageAnim, "show");
        PaintSlot(index, greenColor, true);
        PlaceEffect(fxCorrectAnswer, FxPoint(), {0, 0, 0}, 2.0f);
    } else {
        // After a wrong choice two slots are painted: the right one here and the chosen one in red
        // below. They are never the same slot, so neither colour covers the other.
        ShowCorrectAnswer();
        AudioManager::PlayIfLive("Wrong");
        Trigger(plashkaAnim, "wrong");
        Trigger(imageAnim, "wrong");
        if (Image* bar = progressBar.get()) {
            bar->color = redColor;
            ShowMissOnBar(bar, true);
        }
        PaintSlot(index, redColor, false);
        PlaceEffect(fxWrongAnswer, FxPoint(), {0, 0, 0}, 3.0f);
    }
    SetText(plashkaText, Verdict(right));
    if (LiftsCover(Params::currentPvPRound))
        if (Image* m = mask.get()) m->SetSprite(kPlainCover);
    return right;
}

void PvPAnswerManager::ChooseAnswerHp(int index) {
    // One answer a round, and only to one of the four slots.
    if (Params::playerAnswered || index < 1 || index > 4) return;
    const int round = Params::currentPvPRound;
    if (MarkAnswer(index)) {
        // Read after MarkAnswer has stopped the timer. With 7 left, a right answer earns 17 points
        // in rounds 1 to 5 and 34 in round 6.
        const int timeLeft = timerRef ? timerRef->time : 0;
        Params::pvpPlayerScore = duel::SaturatingAdd(Params::pvpPlayerScore, duel::AnswerPoints(round, timeLeft));
        SetText(playerScoreText, std::to_string(Params::pvpPlayerScore));
        // Two fills running at once would both write the same bars, each from its own level, so
        // the earlier one ends first. The new one carries on from what the background bar shows.
        if (fill_) StopSequence(fill_);
        fill_ = StartSequence(FillBars(progressBarBg, progressBar, Params::pvpPlayerScore));
    }
    // If the bot has not answered yet, the round stays open and this call does nothing more.
    if (Params::playerAnswered && Params::pvpBotAnswered) NextRound();
}

void PvPAnswerManager::ShowCorrectAnswer() { PaintSlot(CorrectSlot(), correctAnswer, true); }

void PvPAnswerManager::NextRound() {
    // Whoever answers second, or the countdown, closes a round: once.
    if (closedRound_ == Params::currentPvPRound) return;
    // The round number does not change until the pause in NextRoundSequence is over, so a second
    // call during the pause finds its round already closed and cannot skip a question.
    closedRound_ = Params::currentPvPRound;
    if (Params::currentPvPRound >= 6) {
        // The match is settled at once, before the pause, so only the results screen waits for the
        // sequence.
        if (PvPController* c = controller.get()) c->SettleMatch();
        // The handle is kept so that FinishResultNow can cut the pause short.
        results_ = StartSequence(ResultsSequence());
    } else {
        StartSequence(NextRoundSequence());
    }
}

Sequence PvPAnswerManager::NextRoundSequence() {
    co_await Wait(kNextRoundPause);
    for (const Ref<Animator>* a : {&gameScreenAnim, &plashkaAnim, &imageAnim}) Trigger(*a, "idle");
    for (const Ref<Image>* b : {&progressBar, &progressBarBot})
        if (Image* bar = b->get()) {
            bar->color = greenColor;
            ShowMissOnBar(bar, false);
        }
    // Cleared only after the pause. Until then playerAnswered makes ChooseAnswerHp ignore further
    // choices for the closed round.
    Params::pvpBotAnswered = false;
    Params::playerAnswered = false;
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasUnBlock();
    // Moves on before StartQuestion, which is given the new number; from here SlotText and the
    // guard in NextRound also go by the new round.
    ++Params::currentPvPRound;
    for (const Ref<Text>* line : {&answer_1, &answer_2, &answer_3, &answer_4})
        if (Text* t = line->get()) {
            t->color = whiteColor;
            UnmarkText(t);
        }
    if (PvPQuestionManager* q = questionManager.get()) q->StartQuestion(Params::currentPvPRound);
}

Sequence PvPAnswerManager::ResultsSequence() {
    co_await Wait(kResultPause);
    // Cleared before the results are shown, so a later FinishResultNow returns early and does not
    // show them twice.
    results_ = 0;
    ShowResults();
}

void PvPAnswerManager::ShowResults() {
    if (PvPQuestionManager* q = questionManager.get()) q->CanvasUnBlock();
    for (const Ref<Animator>* a : {&gameScreenAnim, &plashkaAnim, &imageAnim}) Trigger(*a, "idle");
    Params::pvpBotAnswered = false;
    Params::playerAnswered = false;
    if (PvPController* c = controller.get()) c->ShowResultScreen();
}

// Skips what is left of the pause before the results. It does nothing when no results are pending,
// that is before the last round closes or once they have been shown.
void PvPAnswerManager::FinishResultNow() {
    if (!results_) return;
    // Without this the sequence would wake after its pause and show the results a second time.
    StopSequence(results_);
    results_ = 0;
    ShowResults();
}

}  // namespace vorna
