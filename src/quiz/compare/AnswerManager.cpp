/*
 * Takes the player's pick between two cars and plays out the result. Choose starts one counter per
 * car; each reads its value from the GameManager's labels in its first step, so Choose can compare
 * the two numbers straight after and store the outcome in the winner flags and Params::guess. The
 * counters read that outcome once they have counted up. The left one then shows the verdict and
 * starts the clean-up and the game-over screen.
 */
#include "quiz/compare/AnswerManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "quiz/GameOver.h"
#include "quiz/compare/CountUp.h"
#include "quiz/compare/GameManager.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {
namespace {
// Text that does not start with a number leaves 0. GameManager::ShowPair accepts only values that
// are whole integers, so labels it filled are read in full.
int ReadValue(const Ref<Text>& t) {
    int v = 0;
    if (const Text* text = t.get()) std::from_chars(text->text.data(), text->text.data() + text->text.size(), v);
    return v;
}
}  // namespace

VORNA_REGISTER(AnswerManager, Component) {
    t.Required("go", &AnswerManager::go)
        .Required("hp_1_obj", &AnswerManager::hp_1_obj)
        .Required("hp_2_obj", &AnswerManager::hp_2_obj)
        .Required("hp_1", &AnswerManager::hp_1)
        .Required("hp_2", &AnswerManager::hp_2)
        .Required("frameAnim_1", &AnswerManager::frameAnim_1)
        .Required("frameAnim_2", &AnswerManager::frameAnim_2)
        .Required("canvasAnim", &AnswerManager::canvasAnim)
        .Required("hp_1_Amin", &AnswerManager::hp_1_Amin)
        .Required("hp_2_Amin", &AnswerManager::hp_2_Amin)
        .Field("fx_hp_1", &AnswerManager::fx_hp_1)
        .Field("fx_hp_2", &AnswerManager::fx_hp_2)
        .Required("plashkaAnim", &AnswerManager::plashkaAnim)
        .Required("plashkaText", &AnswerManager::plashkaText);
    t.Op("ChooseCar_1", &AnswerManager::ChooseCar_1)
        .Op("ChooseCar_2", &AnswerManager::ChooseCar_2)
        .Op("RestoreAnimations", &AnswerManager::RestoreAnimations);
}

void AnswerManager::Awake() { ClaimSingleInstance(this, instance, false); }

void AnswerManager::Choose(int car) {
    const GameManager* gm = GameManager::instance.get();
    // Taps are ignored while there is no question to answer, so nothing is decided or charged.
    if (!gm || !gm->questionReady()) return;
    // Holds the back key from now until the game-over screen shows.
    if (GameOver* g = go.get()) g->AnswerTaken();
    AudioManager::PlayIfLive("Choose");
    Trigger(car == 1 ? frameAnim_1 : frameAnim_2, "show");
    for (GameObject* panel : {hp_1_obj.get(), hp_2_obj.get()})
        if (panel) panel->SetActive(true);
    Trigger(hp_1_Amin, "show");
    Trigger(hp_2_Amin, "show");
    // Both must start before the comparison below: their first step fills number1 and number2.
    // That step also blocks the canvas, so a second tap does not start another count.
    StartSequence(HpCounter_1());
    StartSequence(HpCounter_2());
    CallOnLive("ProgressManager", "ProgressBar_1");
    CallOnLive("ProgressManager", "ProgressBar_2");
    Trigger(canvasAnim, "darkness");

    const int chosen = car == 1 ? number1 : number2;
    const int other = car == 1 ? number2 : number1;
    bool chosenWins = false;
    // Mode 1 is won by the larger value, modes 2 and 4 by the smaller. If car 1 is picked in mode
    // 1 with 300 against 450, chosenWins is false and the winner is 3 - 1 = 2.
    switch (Params::levelMode) {
        case 1:
            chosenWins = chosen > other;
            break;
        case 2:
        case 4:
            chosenWins = chosen < other;
            break;
        default:
            return;  // decides nothing
    }
    const int winner = chosenWins ? car : 3 - car;
    isWinner_1 = winner == 1;
    isWinner_2 = winner == 2;
    Params::guess = chosenWins;
}

Sequence AnswerManager::HpCounter_1() { return Count(1); }
Sequence AnswerManager::HpCounter_2() { return Count(2); }

Sequence AnswerManager::Count(int car) {
    // First step, at once: block input and read the value.
    if (GameManager* gm = GameManager::instance.get()) {
        gm->CanvasBlock();
        (car == 1 ? number1 : number2) = ReadValue(car == 1 ? gm->hp1 : gm->hp2);
    }
    const int v = car == 1 ? number1 : number2;
    if (car == 2) Log::Info("Number 2 - " + std::to_string(v));
    // Read once, so the format stays the same for the whole count.
    const int mode = Params::levelMode;
    auto show = [&](int value, CountPhase phase) {
        if (Text* t = (car == 1 ? hp_1 : hp_2).get()) t->text = FormatCountValue(mode, value, phase);
    };
    // Runs in steps of 15 up to the last 30 units, which then go one by one. For 100 it shows 0,
    // 15, 30, 45 and 60, then 70 to 100; for 30 or less this loop is skipped.
    for (int i = 0; i < v - 30; i += 15) {
        show(i, CountPhase::Fast);
        co_await Wait(0.001);
    }
    for (int i = v - 30; i <= v; ++i) {
        show(i, CountPhase::Slow);
        // These 30 waits take about 1.8 s for any value. They also guarantee that Choose has set
        // the winner flags before they are read below.
        if (i < v) co_await Wait(0.06);
    }
    const bool won = car == 1 ? isWinner_1 : isWinner_2;
    // The canvas trigger names the losing side, so both counters send the same one.
    if (won) {
        Trigger(car == 1 ? hp_1_Amin : hp_2_Amin, "winner");
        PlaceEffect(car == 1 ? fx_hp_1 : fx_hp_2, {}, {0, 0, 0}, 3.0f);
        Trigger(canvasAnim, car == 1 ? "loser-2" : "loser-1");
    } else {
        Trigger(canvasAnim, car == 1 ? "loser-1" : "loser-2");
    }
    if (car != 1) co_return;  // the result follows the left counter alone
    if (Params::guess) {
        AudioManager::PlayIfLive("Correct");
        Trigger(plashkaAnim, "correct");
        SetText(plashkaText, MarkedVerdict(true, Localization::Get("CORRECT")));
    } else {
        AudioManager::PlayIfLive("Wrong");
        Trigger(plashkaAnim, "wrong");
        SetText(plashkaText, MarkedVerdict(false, Localization::Get("WRONG")));
        CallOnLive("CameraShake", "ShakeCamera");
    }
    // Both sequences wait three seconds, so the marks are cleared at about the time the game-over
    // screen opens.
    StartSequence(HideHp(3));
    StartSequence(GameOverSequence());
}

Sequence AnswerManager::HideHp(float time) {
    co_await Wait(time);
    RestoreAnimations();
    Trigger(plashkaAnim, "idle");
    for (GameObject* panel : {hp_1_obj.get(), hp_2_obj.get()})
        if (panel) panel->SetActive(false);
    // Cleared so that the next round does not start with an old winner.
    isWinner_1 = isWinner_2 = false;
    if (Animator* a = canvasAnim.get()) {
        // Each counter sent a loser trigger, so one may still be pending; it is dropped before the
        // canvas is sent to idle.
        a->ResetTrigger("loser-1");
        a->ResetTrigger("loser-2");
        a->SetTrigger("idle");
    }
}

Sequence AnswerManager::GameOverSequence() {
    co_await Wait(3);
    if (GameOver* g = go.get()) g->ShowGameOverScreen();
}

void AnswerManager::RestoreAnimations() {
    // Only the picked car's frame was triggered; the state check leaves the other without a stray
    // idle trigger.
    for (Animator* a : {frameAnim_1.get(), frameAnim_2.get()})
        if (a && a->currentState() == "FrameAnim-show") a->SetTrigger("idle");
}

}  // namespace vorna
