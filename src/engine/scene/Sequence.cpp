/*
 * Decides when a suspended sequence may go on. Each awaitable stores a time, an earliest frame and
 * perhaps a predicate in the promise, and Ready tests them in that order.
 */
#include "engine/scene/Sequence.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vorna {

void Sequence::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type for the log; nothing escapes to whoever resumed the
    // sequence.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("sequence failed");
    }
}

bool Sequence::promise_type::Ready(double now, std::uint64_t frame) const {
    if (frame < notBeforeFrame) return false;
    // A tiny tolerance so a fixed-step clock ends a 1.5 s wait on the 90th 1/60 step.
    if (now + 1e-7 < resumeAt) return false;
    return !until || until();
}

void Wait::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.resumeAt = Time::time() + seconds;
    p.notBeforeFrame = Time::frameCount() + 1;
    // Without this, a predicate left by an earlier WaitUntil would hold this wait back too.
    p.until = nullptr;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.resumeAt = 0;
    p.notBeforeFrame = Time::frameCount() + 1;
    p.until = nullptr;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.resumeAt = 0;
    p.notBeforeFrame = Time::frameCount() + 1;
    p.until = predicate;
}

}  // namespace vorna
