// Timed sequences as C++20 coroutines: `co_await Wait(1.5f)`, `co_await NextFrame()`.
// A wait never ends before the next frame; the scheduler resumes sequences once per frame,
// after the frame's updates.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vorna {

using SequenceHandle = std::uint64_t;

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;
        std::uint64_t notBeforeFrame = 0;
        std::function<bool()> until;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        bool Ready(double now, std::uint64_t frame) const;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_{};
};

// Suspends for at least `seconds` of game time and at least one frame.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends until the predicate holds, checked once per frame from the next one on.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace vorna
