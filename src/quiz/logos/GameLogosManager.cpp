/*
 * Builds the logo questions and runs the level's countdown. PrepareLogosLevel draws four distinct
 * brands, makes one the right answer, disguises its logo and shows the question; the first build
 * that succeeds also starts LogosTimer, which serves the later questions too. The paused flag ties
 * the parts together: the answer side sets it, ResumeLogosTimer clears it, and OnApplicationPause
 * saves and restores it around time in the background.
 */
#include "quiz/logos/GameLogosManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "quiz/four/CarDraws.h"
#include "quiz/logos/AnswerLogosManager.h"
#include "services/ReportManager.h"
#include "state/Params.h"
#include "tables/CsvModelsManager.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GameLogosManager, FourAnswerQuestion) {
    t.Field("AnswerLogosManager", &GameLogosManager::AnswerLogosManager_)
        .Field("logoImage", &GameLogosManager::logoImage)
        .Field("logoName_1", &GameLogosManager::logoName_1)
        .Field("logoName_2", &GameLogosManager::logoName_2)
        .Field("logoName_3", &GameLogosManager::logoName_3)
        .Field("logoName_4", &GameLogosManager::logoName_4)
        .Field("questionCount", &GameLogosManager::questionCount)
        .Field("mask", &GameLogosManager::mask)
        .Field("progressBar", &GameLogosManager::progressBar)
        .Field("report", &GameLogosManager::report)
        .Field("paused", &GameLogosManager::paused)
        .Field("running", &GameLogosManager::running)
        .Field("timeLeft", &GameLogosManager::timeLeft);
    t.Op("PausedLogosTimer", &GameLogosManager::PausedLogosTimer)
        .Op("ResumeLogosTimer", &GameLogosManager::ResumeLogosTimer)
        .Op("StopLogosTimer", &GameLogosManager::StopLogosTimer);
}

// The 3 s are the input block's release delay. max is read once, at construction, and bounds the
// ids that can be drawn.
GameLogosManager::GameLogosManager() : FourAnswerQuestion(3.0f), max(Params::maxCountLogos) {}

void GameLogosManager::Awake() { ClaimSingleInstance(this, instance, false); }

// Picks the disguise by level band: none up to level 3, then growing offset, turn and size up to
// level 20. Level 10, for example, gets an offset from -150 and a turn from -40 up to their
// positive bounds, and a scale between 1.5 and 2.5. Above 20 the ranges narrow again, but the
// mask_2 window is added.
GameLogosManager::Disguise GameLogosManager::DrawDisguise(int level) {
    if (level <= 3) return {0, 0, 1, false};
    auto whole = [](int lo, int hi) { return static_cast<float>(Random::Range(lo, hi)); };
    if (level <= 8) return {whole(-50, 50), whole(-15, 15), Random::Range(1.5f, 2.0f), false};
    if (level <= 15) return {whole(-150, 150), whole(-40, 40), Random::Range(1.5f, 2.5f), false};
    if (level <= 20) return {whole(-300, 300), whole(-70, 70), Random::Range(2.0f, 3.5f), false};
    return {whole(-200, 200), whole(-50, 50), Random::Range(2.0f, 2.5f), true};
}

void GameLogosManager::SetTransform() {
    const Disguise d = DrawDisguise(Params::levelLogosCount);
    pos = d.pos;
    rot = d.rot;
    scale = d.scale;
    if (d.maskWindow)
        if (Image* window = mask.get()) window->SetSprite("images/bg/mask_2");
    if (Image* logo = logoImage.get()) {
        RectTransform& r = logo->gameObject()->rect();
        r.SetLocalPosition({pos, 0, 0});
        r.localEulerAngles = {0, 0, rot};
        r.localScale = {scale, scale, 1};
    }
}

bool GameLogosManager::PrepareLogosLevel() {
    // The ids 1 .. max that the logos table names a brand for.
    std::vector<int> pool;
    // Ids without a row or a brand are left out before the draw, which lets the name lookup
    // further down use its result without a null check.
    for (int id = 1; id <= max; ++id) {
        const auto* row = CsvLogosManager::Find_id(std::to_string(id));
        if (row && !row->mark.empty()) pool.push_back(id);
    }
    const std::vector<int> ids = DrawDistinct(std::move(pool), 4);
    if (ids.size() != 4) {
        QuestionNotPrepared("GameLogosManager: fewer than four logos with a brand up to id " + std::to_string(max) +
                            "; no question");
        return false;
    }
    index1 = ids[0];
    index2 = ids[1];
    index3 = ids[2];
    index4 = ids[3];
    // The right slot is drawn apart from the ids. With ids {12, 4, 30, 7} and a = 2, logo 30 is
    // shown, correctLogoAnswer is 2 and logoName_3 carries its brand; the logos row counts slots
    // from 0, so a is stored unchanged.
    const int a = Random::Range(0, 4);
    if (Image* logo = logoImage.get())
        logo->SetSprite("images/car_logos/" + std::to_string(ids[static_cast<std::size_t>(a)]));
    Params::correctLogoAnswer = a;
    Params::car_index_1 = ids[static_cast<std::size_t>(a)];  // the logo a report is about
    Params::car_index_2 = 0;
    SetTransform();
    SetText(levelCount, std::to_string(Params::levelLogosCount));
    SetText(questionCount, std::to_string(Params::currentLogosQuestion) + "/" + std::to_string(kQuestions));
    const Ref<Text>* names[] = {&logoName_1, &logoName_2, &logoName_3, &logoName_4};
    for (int i = 0; i < 4; ++i)
        SetText(*names[i], CsvLogosManager::Find_id(std::to_string(ids[static_cast<std::size_t>(i)]))->mark);
    ShowQuestion();
    // Lifts the pause left by the previous answer 3 s into the new question. On the first question
    // the wait at the top of LogosTimer gives the same lead.
    Invoke([this] { ResumeLogosTimer(); }, 3.0f);
    StartLogosTimer();
    return true;
}

void GameLogosManager::StartLogosTimer() {
    // One countdown a visit; later questions only resume it.
    if (running) return;
    running = true;
    countdownHandle = StartSequence(LogosTimer());
    Log::Info("TIMER");
}

// timeLeft is filled once, so all questions of the level draw on the same 16 s. The bar shows the
// share left: 4 s remaining gives 4 / 16 = 0.25, and the clamp keeps the last frame's overshoot
// from going below 0.
Sequence GameLogosManager::LogosTimer() {
    co_await Wait(3);
    timeLeft = kCountdown;
    while (true) {
        // The frame wait stands before the checks, so a paused pass still yields; with the checks
        // first, continue would spin without ever letting the frame end.
        co_await NextFrame();
        if (paused) continue;
        if (const ReportManager* r = report.get(); r && r->IsOpen()) continue;
        timeLeft -= Time::deltaTime();
        if (Image* bar = progressBar.get()) bar->fillAmount = std::max(0.0f, timeLeft / kCountdown);
        if (timeLeft <= 0) {
            Params::guess = false;
            // Running out goes through EndUnanswered, which does nothing if an answer already
            // ended the question.
            if (AnswerLogosManager* answers = AnswerLogosManager_.get()) answers->ShowGameOver();
            co_return;
        }
    }
}

// running stays true, so StartLogosTimer cannot start a second countdown on this object. A handle
// of 0 means none was started.
void GameLogosManager::StopLogosTimer() {
    paused = true;
    if (countdownHandle) StopSequence(countdownHandle);
}

void GameLogosManager::ResumeLogosTimer() {
    // A resume due while the game is in the background takes effect when it comes back.
    if (inBackground_)
        pausedBeforeBackground_ = false;
    else
        paused = false;
}

void GameLogosManager::OnApplicationPause(bool appPaused) {
    // A repeated notice must be ignored: a second pause would save the paused = true forced by the
    // first and lose the state from before, leaving the countdown held on return.
    if (appPaused == inBackground_) return;
    inBackground_ = appPaused;
    if (appPaused) {
        pausedBeforeBackground_ = paused;
        paused = true;
    } else {
        paused = pausedBeforeBackground_;
    }
}

void GameLogosManager::NextLogosQuestion() { StartSequence(ToNextQuestion()); }

// The reply stays up for 1 s, then canvas and banner are reset, and 1 s later the next question is
// built, 2 s after the right answer.
Sequence GameLogosManager::ToNextQuestion() {
    co_await Wait(1);
    Trigger(canvasAnim, "hide");
    Trigger(canvasAnim, "idle");
    if (AnswerLogosManager* answers = AnswerLogosManager_.get()) Trigger(answers->plashkaAnim, "idle");
    co_await Wait(1);
    if (AnswerLogosManager* answers = AnswerLogosManager_.get()) answers->NextQuestion();
    // Raised before the build because PrepareLogosLevel prints it: after question 3 the display
    // reads "4/8".
    ++Params::currentLogosQuestion;
    PrepareLogosLevel();
}

}  // namespace vorna
