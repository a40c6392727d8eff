// Frame time of the running game, and the separate wall-clock date the saved waits read.
#pragma once

#include <chrono>
#include <cstdint>

namespace vorna {

class Time {
public:
    static double time() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static std::uint64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Driven by the frame loop only.
    static void Advance(double dt);
    static void Reset();

private:
    static inline double time_ = 0;
    static inline float deltaTime_ = 0;
    static inline std::uint64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
};

// The date and time of the outside world; scripts can move it forward.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now() { return std::chrono::system_clock::now() + offset_; }
    static void Shift(std::chrono::milliseconds by) { offset_ += by; }
    static void ResetShift() { offset_ = {}; }

private:
    static inline std::chrono::milliseconds offset_{};
};

}  // namespace vorna
