/*
 * Runs the power quiz from drawing a car to handing over to the game-over screen. PrepareQuestion
 * finds a car whose power the slider can reach and Ask puts it on screen; Answer then compares the
 * slider with carHP, marks the true value and starts the verdict effects. Closing waits two
 * seconds, gives input back and calls GameOver. A later round enters through
 * TransitiontoNextQuestion, which resets the slider and prepares again.
 */
#include "quiz/power/GameHpManager.h"

#include <cmath>

#include "engine/anim/Effects.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/GameOver.h"
#include "quiz/four/CarDraws.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {
namespace {
// Rounds to the nearest whole number, halves away from zero: 449.5 gives "450".
std::string Whole(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }
}  // namespace

VORNA_REGISTER(GameHpManager, Component) {
    t.Field("slider", &GameHpManager::slider)
        .Field("sliderText", &GameHpManager::sliderText)
        .Field("textA", &GameHpManager::textA)
        .Field("textB", &GameHpManager::textB)
        .Field("Car_1", &GameHpManager::Car_1)
        .Field("carName", &GameHpManager::carName)
        .Field("carYear", &GameHpManager::carYear)
        .Field("canvasAnim", &GameHpManager::canvasAnim)
        .Field("btnDone", &GameHpManager::btnDone)
        .Field("correctObj", &GameHpManager::correctObj)
        .Field("commonMark", &GameHpManager::commonMark)
        .Field("hardcoreMark", &GameHpManager::hardcoreMark)
        .Field("correctText", &GameHpManager::correctText)
        .Field("correctPanel", &GameHpManager::correctPanel)
        .Field("currentPanel", &GameHpManager::currentPanel)
        .Field("knob", &GameHpManager::knob)
        .Field("redColor_1", &GameHpManager::redColor_1)
        .Field("redColor_2", &GameHpManager::redColor_2)
        .Field("plashkaAnim", &GameHpManager::plashkaAnim)
        .Field("plashkaText", &GameHpManager::plashkaText)
        .Field("levelCount", &GameHpManager::levelCount)
        .Field("levelCountObj", &GameHpManager::levelCountObj)
        .Field("allowed_50", &GameHpManager::allowed_50)
        .Field("allowed_25", &GameHpManager::allowed_25)
        .Field("fxCorrectAnswer", &GameHpManager::fxCorrectAnswer)
        .Field("fxWrongAnswer", &GameHpManager::fxWrongAnswer)
        .Field("canvasUI", &GameHpManager::canvasUI)
        .Field("go", &GameHpManager::go)
        .Field("bigCaption", &GameHpManager::bigCaption);
    t.Op("Answer", &GameHpManager::Answer)
        .Op("RestoreAnimations", &GameHpManager::RestoreAnimations)
        .Op("TransitiontoNextQuestion", &GameHpManager::TransitiontoNextQuestion)
        .Op("LoadLevels", &GameHpManager::LoadLevels)
        .Op("ReportMistake", &GameHpManager::ReportMistake);
}

// Read once at construction; the draws below treat max as excluded, so the highest id they try is
// max - 1.
GameHpManager::GameHpManager() : max(Params::maxCountCars) {}

void GameHpManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GameHpManager::Start() {
    PrepareQuestion();
    SetText(levelCount, std::to_string(Params::levelCount));
    if (Params::isBrandCategory) Show(levelCountObj, false);
    // These two labels follow the same flag that sets the tolerance, so the limit shown agrees
    // with the one applied.
    Show(allowed_50, !Params::isHardcoreMode);
    Show(allowed_25, Params::isHardcoreMode);
}

void GameHpManager::Update() {
    if (const Slider* s = slider.get()) SetText(sliderText, Whole(s->value));
}

bool GameHpManager::WithinTolerance(float value, int hp, bool hardcore) {
    // For 300 hp the accepted values run from 250 to 350, or from 275 to 325 in hardcore. Answer
    // repeats these two numbers for answerMin and answerMax, so change both places together.
    const int tolerance = hardcore ? 25 : 50;
    return static_cast<float>(hp - tolerance) <= value && value <= static_cast<float>(hp + tolerance);
}

// A car the slider cannot reach would be a question nobody can answer.
bool GameHpManager::Askable(const CsvHpRow& row) const {
    int hp = 0;
    // ParseWhole also fills hp, so the range test below must come after it.
    if (!AskableByPower(row) || !ParseWhole(row.hp, hp)) return false;
    const Slider* s = slider.get();
    // With no slider wired there is no range to test, and a car with a readable power is accepted.
    return !s || (static_cast<float>(hp) >= s->minValue && static_cast<float>(hp) <= s->maxValue);
}

// Tries up to three sources in turn: the brand's cars in brand mode, the single random id, then a
// pool of all askable ids. Returns false only when all that apply are empty.
bool GameHpManager::PrepareQuestion() {
    Trigger(canvasAnim, "show");
    index1 = Random::Range(min, max);
    if (const Slider* s = slider.get()) {
        SetText(textA, Whole(s->minValue));
        SetText(textB, Whole(s->maxValue));
    }
    if (Params::isBrandCategory) {
        std::vector<const CsvHpRow*> rows;
        // Filtering before the draw means one pick is enough, and an empty list is told apart from
        // an unlucky pick.
        for (const auto* r : CsvHpManager::FindAll_brand(Params::brandName))
            if (Askable(*r)) rows.push_back(r);
        if (!rows.empty()) {
            Ask(*rows[static_cast<std::size_t>(Random::Range(0, static_cast<int>(rows.size())))]);
            return true;
        }
        Log::Warning("GameHpManager: brand \"" + Params::brandName + "\" has no car to ask; drawing from all cars");
    }
    // Tried first because it costs one lookup; the full scan runs only if this id has no row or
    // cannot be asked.
    const auto* drawn = CsvHpManager::Find_id(std::to_string(index1));
    if (drawn && Askable(*drawn)) {
        Ask(*drawn);
        return true;
    }
    // The drawn id cannot be asked: any askable car of the same range instead.
    std::vector<const CsvHpRow*> pool;
    for (int id = min; id < max; ++id)
        if (const auto* r = CsvHpManager::Find_id(std::to_string(id)); r && Askable(*r)) pool.push_back(r);
    if (pool.empty()) {
        // Without a question there is nothing to confirm, so the button goes and block_ is held,
        // which also makes Answer return at once.
        Show(btnDone, false);
        block_.HoldUnprepared(*this, canvasUI,
                              "GameHpManager: no car with a whole-number power the slider can reach "
                              "below id " +
                                  std::to_string(max) + "; no question");
        return false;
    }
    const CsvHpRow& row = *pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))];
    // Replaces the rejected random id with that of the car really asked.
    ParseWhole(row.id, index1);
    Ask(row);
    return true;
}

void GameHpManager::Ask(const CsvHpRow& row) {
    SetText(carName, row.name);
    SetText(carYear, row.year);
    // The result is not checked because callers pass only rows that Askable accepted, and it has
    // parsed this same text.
    ParseWhole(row.hp, carHP);
    ShowCarPhoto(Car_1, row.id);
    ParseWhole(row.id, Params::car_index_1);
    Params::car_index_2 = 0;
    Show(btnDone, true);
}

void GameHpManager::Answer() {
    // Drops a second press after the first, which would otherwise run the verdict and start
    // Closing twice.
    if (answered_ || block_.held()) return;
    answered_ = true;
    if (GameOver* g = go.get()) g->AnswerTaken();
    const bool hardcore = Params::isHardcoreMode;
    Show(correctObj, true);
    Show(hardcoreMark, hardcore);
    Show(commonMark, !hardcore);
    SetText(correctText, std::to_string(carHP));
    // Input stays off until Closing turns it on again two seconds later.
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(false);
    const int tolerance = hardcore ? 25 : 50;
    answerMin = carHP - tolerance;
    answerMax = carHP + tolerance;
    Show(btnDone, false);

    // A missing slider is judged as 0, which keeps the rest of the sequence running.
    const float value = slider ? slider->value : 0.0f;
    const bool right = WithinTolerance(value, carHP, hardcore);
    Log::Info(right ? "CORRECT" : "WRONG");
    Params::guess = right;
    if (Image* k = knob.get()) k->SetSprite("images/icons/Slider_knob_white");
    if (!right) {
        if (Image* p = currentPanel.get()) p->color = redColor_1;
        if (Image* k = knob.get()) k->color = redColor_2;
    }
    // MarkerX puts 590 hp at 100 and 310 hp at -100, either side of the centre at 450.
    posX = MarkerX(carHP);
    if (Image* m = correctPanel.get()) m->rect().anchoredPosition = {posX, -70};

    Trigger(plashkaAnim, right ? "correct" : "wrong");
    SetText(plashkaText, MarkedVerdict(right, Localization::Get(right ? "CORRECT" : "WRONG")));
    AudioManager::PlayIfLive(right ? "Correct" : "Wrong");
    if (!right) CallOnLive("CameraShake", "ShakeCamera");

    if (GameObject* fx = (right ? fxCorrectAnswer : fxWrongAnswer).get()) {
        const auto points = TheWorld().FindWithTag("FxPoint");
        const float life = right ? -1.0f : 3.0f;
        // The effect is placed under the first tagged point if the scene has one, and at its own
        // world position otherwise.
        if (!points.empty())
            Effects::Spawn(*fx, points.front(), fx->rect().anchoredPosition, life);
        else
            Effects::Spawn(*fx, Effects::WorldPosition(*fx), life);
    }
    if (!right)
        if (Image* car = Car_1.get()) car->color = redColor_1;
    // Only a right answer schedules the hiding of correctObj; after a wrong one the true power
    // stays on view.
    if (right) RestoreAnimations(2);
    StartSequence(Closing());
}

void GameHpManager::RestoreAnimations(float time) {
    Invoke(
        [this] {
            Trigger(canvasAnim, "idle");
            Show(correctObj, false);
        },
        time);
}

// Runs after right and wrong answers alike, and restores input before the game-over screen is
// asked for.
Sequence GameHpManager::Closing() {
    co_await Wait(2);
    Trigger(canvasAnim, "idle");
    Trigger(plashkaAnim, "idle");
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(true);
    if (GameOver* g = go.get()) g->ShowGameOverScreen();
}

void GameHpManager::TransitiontoNextQuestion(float time) { StartSequence(NextQuestion(time)); }

Sequence GameHpManager::NextQuestion(float time) {
    co_await Wait(time);
    SetText(bigCaption, Localization::Get("NEXT ROUND"));
    // Undoes the white knob sprite set by Answer.
    if (Image* k = knob.get()) k->SetSprite("images/icons/Slider_knob");
    // 450 is also the centre that MarkerX uses, so the slider's new start value matches the middle
    // of the marker scale.
    if (Slider* s = slider.get()) s->SetValue(450);
    PrepareQuestion();
}

void GameHpManager::LoadLevels() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Levels");
}

void GameHpManager::ReportMistake() {
    AudioManager::PlayIfLive("Button_click");
    // The call reports whether a live receiver took it, so a scene without the pop-up only logs a
    // warning.
    if (!CallOnLive("ReportManager", "ShowReport")) Log::Warning("This scene has no report pop-up");
}

}  // namespace vorna
