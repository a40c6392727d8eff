/*
 * Counts a round down once a second and ends it at zero. StartTimer continues from the current
 * time, so a full round needs ResetTimer first. StopTimer cancels the sequence but leaves time as
 * it was.
 */
#include "duel/Timer.h"

#include "duel/PvPAnswerManager.h"
#include "duel/PvPQuestionManager.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(Timer, Component) {
    t.Field("timer", &Timer::timer)
        .Field("PvPAnswerManager", &Timer::answerManager)
        .Field("time", &Timer::time)
        .Field("PvPQuestionManager", &Timer::questionManager)
        .Field("onTimeUp", &Timer::onTimeUp);
    t.Op("ResetTimer", &Timer::ResetTimer).Op("StartTimer", &Timer::StartTimer).Op("StopTimer", &Timer::StopTimer);
}

void Timer::ResetTimer() {
    time = kSeconds;
    SetText(timer, std::to_string(time));
}

void Timer::StartTimer() {
    StopTimer();
    countdownHandle = StartSequence(Countdown());
}

void Timer::StopTimer() {
    if (countdownHandle) StopSequence(countdownHandle);
    countdownHandle = 0;
}

Sequence Timer::Countdown() {
    co_await Wait(1);
    for (;;) {
        --time;
        SetText(timer, std::to_string(time > 0 ? time : 0));
        if (time <= 0) {
            // Cleared before the callbacks: if one of them calls StartTimer, StopTimer finds no
            // handle of this finished run, and the new handle is not overwritten afterwards.
            countdownHandle = 0;
            if (auto* q = questionManager.get()) q->CanvasBlock();
            if (auto* a = answerManager.get()) a->NextRound();
            onTimeUp.Invoke();
            co_return;
        }
        co_await Wait(1);
    }
}

}  // namespace vorna
