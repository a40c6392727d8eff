/*
 * Turns one chosen slot into the whole reply: sounds, banner verdict, animator triggers, an
 * effect, the coloured right answer and, if the mode closes here, a delayed game-over screen.
 * Answer and EndUnanswered share the answered_ flag, so a question ends once until
 * TakeAnswersAgain clears it. Differences between modes come from the row returned by Row() and
 * from virtual hooks, called in the order BlockQuestion, AfterBlock, RemoveMask, Closes.
 * Params::guess holds the result before Closing starts.
 */
#include "quiz/four/AnswerSequence.h"

#include "engine/anim/Effects.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/GameOver.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {

// Per mode: right-answer field, slot of answer_1, extra triggers right / wrong, bring the
// chosen answer forward after (s), colour the right answer, remove the mask, closing delay (s),
// closing triggers.
// clang-format off
const AnswerModeRow kModelsAnswer{"Models", &Params::correctModelAnswer, 0,
    {{{AnimTarget::Canvas, "answer"}}}, {{{AnimTarget::Canvas, "answer"}}},
    0.5f, false, false, 3.0f,
    {{{AnimTarget::Banner, "idle"}}}};
const AnswerModeRow kMaskAnswer{"Mask", &Params::correctMaskAnswer, 0,
    {{{AnimTarget::Image, "show"}}}, {{{AnimTarget::Image, "wrong"}}},
    -1, true, true, 2.0f,
    {{{AnimTarget::Canvas, "hide"}, {AnimTarget::Canvas, "idle"}, {AnimTarget::Banner, "idle"}}}};
// Slots count from 1 in this row and from 0 in the others, so the value in correctYearAnswer must
// be 1 to 4. A right answer has no extra trigger: the empty braces leave steps that Run skips.
const AnswerModeRow kYearAnswer{"Year", &Params::correctYearAnswer, 1,
    {}, {{{AnimTarget::Image, "wrong"}}},
    -1, true, false, 2.0f,
    {{{AnimTarget::Canvas, "hide"}, {AnimTarget::Canvas, "idle"}, {AnimTarget::Banner, "idle"}}}};
const AnswerModeRow kLogosAnswer{"Logos", &Params::correctLogoAnswer, 0,
    {{{AnimTarget::Image, "show"}}}, {{{AnimTarget::Image, "wrong"}}},
    -1, true, true, 2.0f,
    {{{AnimTarget::Canvas, "hide"}, {AnimTarget::Canvas, "idle"}, {AnimTarget::Banner, "idle"}}}};
const AnswerModeRow kPuzzleAnswer{"Puzzle", &Params::correctPuzzleAnswer, 0,
    {{{AnimTarget::Image, "show"}}}, {{{AnimTarget::Image, "wrong"}}},
    -1, true, true, 2.0f,
    {{{AnimTarget::Canvas, "hide"}, {AnimTarget::Canvas, "idle"}, {AnimTarget::Banner, "idle"}}}};
// clang-format on

VORNA_REGISTER(AnswerSequence, Component) {
    t.Field("go", &AnswerSequence::go)
        .Field("canvasAnim", &AnswerSequence::canvasAnim)
        .Field("plashkaAnim", &AnswerSequence::plashkaAnim)
        .Field("plashkaText", &AnswerSequence::plashkaText)
        .Field("imageAnim", &AnswerSequence::imageAnim)
        .Field("answer_1", &AnswerSequence::answer_1)
        .Field("answer_2", &AnswerSequence::answer_2)
        .Field("answer_3", &AnswerSequence::answer_3)
        .Field("answer_4", &AnswerSequence::answer_4)
        .Field("correctAnswer", &AnswerSequence::correctAnswer)
        .Field("fxCorrectAnswer", &AnswerSequence::fxCorrectAnswer)
        .Field("fxWrongAnswer", &AnswerSequence::fxWrongAnswer);
}

// Rows may fill fewer steps than their arrays hold; the remaining ones keep a null trigger and are
// passed over here.
void AnswerSequence::Run(AnimStep step) {
    if (!step.trigger) return;
    switch (step.target) {
        case AnimTarget::Canvas:
            Trigger(canvasAnim, step.trigger);
            break;
        case AnimTarget::Image:
            Trigger(imageAnim, step.trigger);
            break;
        case AnimTarget::Banner:
            Trigger(plashkaAnim, step.trigger);
            break;
        case AnimTarget::None:
            break;
    }
}

// Maps a slot to its label through the row's first slot: slot 3 is answer_4 when counting starts
// at 0, but answer_3 in the Year row, where 3 - 1 = 2. A slot outside the four gives null, which
// the caller has to check.
Text* AnswerSequence::AnswerText(int slot) const {
    switch (slot - Row().firstSlot) {
        case 0:
            return answer_1.get();
        case 1:
            return answer_2.get();
        case 2:
            return answer_3.get();
        case 3:
            return answer_4.get();
        default:
            return nullptr;
    }
}

void AnswerSequence::Answer(int index) {
    // Input is switched off from here on; a tap that still arrives in this frame is not taken.
    if (answered_) return;
    // Set before any hook runs. The input block alone is not enough, because the logos block
    // switches input on again after its delay while this flag keeps refusing.
    answered_ = true;
    const AnswerModeRow& row = Row();
    if (GameOver* g = go.get()) g->AnswerTaken();
    AudioManager::PlayIfLive("Choose");
    BlockQuestion();
    AfterBlock();
    chooseAnswer = index;

    // The row points at the Params field itself, so this reads the slot stored when the current
    // question was built.
    const bool right = index == *row.rightAnswer;
    Params::guess = right;
    AudioManager::PlayIfLive(right ? "Correct" : "Wrong");
    Trigger(plashkaAnim, right ? "correct" : "wrong");
    SetText(plashkaText, MarkedVerdict(right, Localization::Get(right ? "CORRECT" : "WRONG")));
    if (!right) CallOnLive("CameraShake", "ShakeCamera");
    for (AnimStep s : right ? row.rightExtras : row.wrongExtras) Run(s);
    // Needs a right answer as well as a delay of 0 or more; the Models row asks for 0.5 s, the
    // others hold -1 and never get here.
    if (right && row.showChosenAfter >= 0) Invoke([this] { ShowChosen(); }, row.showChosenAfter);

    if (GameObject* fx = (right ? fxCorrectAnswer : fxWrongAnswer).get()) {
        // The first object tagged FxPoint decides where the effect appears; a scene without one
        // falls back to the effect object's own world position.
        const auto points = TheWorld().FindWithTag("FxPoint");
        if (!points.empty())
            Effects::Spawn(*fx, points.front(), fx->rect().anchoredPosition, 3.0f);
        else
            Effects::Spawn(*fx, Effects::WorldPosition(*fx), 3.0f);
    }

    // Uses the stored right slot and not the chosen one, so after a wrong answer the player still
    // sees which label was correct.
    if (row.colourRightAnswer)
        if (Text* t = AnswerText(*row.rightAnswer)) {
            t->color = correctAnswer;
            MarkText(t, true);
        }
    if (row.removeMask) RemoveMask();
    // Closes is asked last because it may act as well as answer: the logos mode starts its next
    // question inside it. When it returns false nothing here reopens the question, so the mode
    // must call TakeAnswersAgain.
    if (Closes(right)) StartSequence(Closing());
}

// Takes the same closing path as Answer but skips AfterBlock, the sounds, the banner and the
// effect. If an answer was already taken it returns before touching Params::guess, so that result
// stands.
bool AnswerSequence::EndUnanswered() {
    if (answered_) return false;
    answered_ = true;
    if (GameOver* g = go.get()) g->AnswerTaken();
    BlockQuestion();
    Params::guess = false;
    StartSequence(Closing());
    return true;
}

// The reply stays visible for closingDelay, 3 s for Models and 2 s for the other rows, before the
// triggers run. Holding the row by reference across the wait is sound as long as Row() returns one
// of the global constants.
Sequence AnswerSequence::Closing() {
    const AnswerModeRow& row = Row();
    co_await Wait(row.closingDelay);
    for (AnimStep s : row.closing) Run(s);
    BeforeGameOver();
    if (GameOver* g = go.get()) g->ShowGameOverScreen();
}

}  // namespace vorna
