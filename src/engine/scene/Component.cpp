/*
 * Gives components timed and long-running work by handing coroutines to the current World, which
 * is looked up on each call. Delayed and repeating calls are small coroutines around Wait, started
 * through the same World call as any other sequence. With no current world, nothing is started or
 * stopped, and the starts that return a handle return 0.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace vorna {
namespace {

// Taken by value, so the coroutine owns the action after the caller has returned.
Sequence DelayedCall(std::function<void()> action, double seconds) {
    co_await Wait(seconds);
    action();
}

Sequence RepeatingCall(std::function<void()> action, double delay, double period) {
    co_await Wait(delay);
    // Has no end of its own. A negative period counts as 0.
    for (;;) {
        action();
        co_await Wait(period > 0 ? period : 0);
    }
}

}  // namespace

void Component::SetEnabled(bool enabled) {
    // Setting the same state again does not notify the world.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (owner_ && owner_->isLive())
        if (World* w = World::current()) w->OnComponentEnabled(this, enabled);
}

std::string Component::TypeName() const {
    const TypeInfo* t = Type();
    return t ? t->name : std::string("Component");
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    World* w = World::current();
    if (!w) return 0;
    return w->StartSequence(this, std::move(sequence), true);
}

void Component::StopSequence(SequenceHandle handle) {
    if (World* w = World::current()) w->StopSequence(handle);
}

void Component::StopAllSequences() {
    if (World* w = World::current()) w->StopSequencesOf(this, World::Kinds::Sequences);
}

SequenceHandle Component::Invoke(std::function<void()> action, float seconds) {
    World* w = World::current();
    if (!w) return 0;
    return w->StartSequence(this, DelayedCall(std::move(action), seconds), false);
}

SequenceHandle Component::Invoke(std::string_view operation, float seconds) {
    const OperationInfo* op = Type() ? Type()->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error("Invoke: " + TypeName() + " has no operation " + std::string(operation));
        return 0;
    }
    // The component may be gone when the delay is over, so the call goes through a Ref and does
    // nothing if that comes back null.
    Ref<Component> self(this);
    return Invoke(
        [self, op] {
            if (Component* c = self.get()) op->call(*c, OperationArg{});
        },
        seconds);
}

void Component::InvokeRepeating(std::function<void()> action, float delay, float period) {
    if (World* w = World::current()) w->StartSequence(this, RepeatingCall(std::move(action), delay, period), false);
}

void Component::CancelInvoke() {
    if (World* w = World::current()) w->StopSequencesOf(this, World::Kinds::Invokes);
}

}  // namespace vorna
