/*
 * Start and outside callers both go through StartAnimation, which starts a sequence that waits and
 * then sets the trigger.
 */
#include "ui/Animations.h"

namespace vorna {

VORNA_REGISTER(Animations, Component) { t.Field("trigger", &Animations::trigger).Field("delay", &Animations::delay); }

void Animations::Start() {
    if (!trigger.empty()) StartAnimation(nullptr, trigger, delay);
}

void Animations::StartAnimation(Animator* /*animator*/, std::string triggerName, int delaySeconds) {
    StartSequence(Delayed(std::move(triggerName), delaySeconds));
}

Sequence Animations::Delayed(std::string triggerName, int delaySeconds) {
    // The trigger name was taken by value, so it outlives the caller during the wait.
    co_await Wait(static_cast<double>(delaySeconds));
    if (Animator* own = gameObject()->GetComponent<Animator>()) own->SetTrigger(triggerName);
}

}  // namespace vorna
