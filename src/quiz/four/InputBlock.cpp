/*
 * Switches the canvas's input off and schedules switching it on again, with held_ as a latch that,
 * once set, turns Unblock into a no-op and keeps Block from scheduling releases.
 */
#include "quiz/four/InputBlock.h"

#include "engine/core/Log.h"
#include "quiz/QuestionUnavailable.h"

namespace vorna {

void InputBlock::Block(Component& owner, const Ref<Canvas>& canvas) {
    if (Canvas* c = canvas.get()) c->SetInputEnabled(false);
    if (held_) return;
    // The lambda runs after this call has returned, so it captures its own Ref and not the
    // reference parameter.
    Ref<Canvas> target = canvas;
    releases_.push_back(owner.Invoke(
        [target] {
            if (Canvas* c = target.get()) c->SetInputEnabled(true);
        },
        delay_));
}

void InputBlock::Unblock(const Ref<Canvas>& canvas) {
    if (held_) return;
    if (Canvas* c = canvas.get()) c->SetInputEnabled(true);
}

void InputBlock::HoldUnprepared(Component& owner, const Ref<Canvas>& canvas, const std::string& why) {
    if (Canvas* c = canvas.get()) c->SetInputEnabled(false);
    for (SequenceHandle h : releases_) owner.StopSequence(h);
    releases_.clear();
    if (!held_) {
        Log::Error(why);
        QuestionUnavailable::ShowOnLive();
    }
    held_ = true;
}

}  // namespace vorna
