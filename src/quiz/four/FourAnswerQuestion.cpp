/*
 * Carries the steps around a question that do not depend on its mode: showing it with input
 * blocked, moving to the next one after a wait, leaving for the level list and opening the report
 * pop-up. The derived class builds the question in PrepareQuestion and calls ShowQuestion at the
 * end of a successful build.
 */
#include "quiz/four/FourAnswerQuestion.h"

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(FourAnswerQuestion, Component) {
    t.Field("canvasUI", &FourAnswerQuestion::canvasUI)
        .Field("levelCount", &FourAnswerQuestion::levelCount)
        .Field("levelCountObj", &FourAnswerQuestion::levelCountObj)
        .Field("bigCaption", &FourAnswerQuestion::bigCaption)
        .Field("canvasAnim", &FourAnswerQuestion::canvasAnim)
        .Field("fx_trail", &FourAnswerQuestion::fx_trail);
    t.Op("CanvasBlock", &FourAnswerQuestion::CanvasBlock)
        .Op("CanvasUnBlock", &FourAnswerQuestion::CanvasUnBlock)
        .Op("NextQestion", &FourAnswerQuestion::NextQestion)
        .Op("LoadLevels", &FourAnswerQuestion::LoadLevels)
        .Op("ReportMistake", &FourAnswerQuestion::ReportMistake);
}

void FourAnswerQuestion::ShowQuestion() {
    CanvasBlock();
    Trigger(canvasAnim, "show");
    CanvasBlock();  // every mode starts a second release here; the earliest one wins
}

void FourAnswerQuestion::NextQestion(float time) { StartSequence(TransitionToNextQuestion(time)); }

// The next question is built time + 1 seconds after the call: with time 2, the canvas goes idle at
// 2 s and the build runs at 3 s. BeforeNextQuestion comes first so that a mode can reset its state
// before the build. The result of PrepareQuestion is not used, so a failing build has to call
// QuestionNotPrepared itself.
Sequence FourAnswerQuestion::TransitionToNextQuestion(float time) {
    co_await Wait(time);
    Trigger(canvasAnim, "idle");
    co_await Wait(1);
    PlaceEffect(fx_trail, {}, {0, 90, 0}, 5.0f);
    SetText(bigCaption, Localization::Get("NEXT ROUND"));
    BeforeNextQuestion();
    PrepareQuestion();
}

void FourAnswerQuestion::LoadLevels() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Levels");
}

void FourAnswerQuestion::ReportMistake() {
    AudioManager::PlayIfLive("Button_click");
    if (!CallOnLive("ReportManager", "ShowReport")) Log::Warning("This scene has no report pop-up");
}

}  // namespace vorna
