/*
 * Each frame Update asks the event system for a back press and hands it to Back, which can also be
 * called as an operation. Back does at most one thing per call.
 */
#include "ui/BackKey.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneFade.h"

namespace vorna {

VORNA_REGISTER(BackKey, Component) {
    t.Field("routes", &BackKey::routes)
        .Field("fallback", &BackKey::fallback)
        .Field("quitWhenNothingElse", &BackKey::quitWhenNothingElse);
    t.Op("Back", &BackKey::Back);
}

bool BackRoute::Applies() const {
    // A live whenActive decides alone: if its object is hidden the route does not apply, even when
    // the animator is in the right state.
    if (const GameObject* o = whenActive.get()) return o->activeInHierarchy();
    if (const Animator* a = animator.get()) return a->currentState() == state;
    return false;
}

void BackKey::Update() {
    const EventSystem* events = EventSystem::current();
    if (events && events->backPressedThisFrame()) Back();
}

void BackKey::Back() {
    if (SceneFade::fading()) return;  // already on the way somewhere
    for (const HoldsBackKey* holder : TheWorld().FindObjectsOfType<HoldsBackKey>())
        if (holder->HoldingBackKey()) return;
    // The order of routes is their priority, since the first match ends the search.
    for (auto& r : routes)
        if (r.Applies()) {
            r.call.Invoke();
            return;
        }
    if (quitWhenNothingElse && fallback.bindings.empty()) {
        TheWorld().RequestQuit();
        return;
    }
    fallback.Invoke();
}

}  // namespace vorna
