#include "engine/platform/FramePacer.h"

#include <algorithm>

#include "engine/platform/Window.h"

namespace vorna {
namespace {
constexpr int kMinimisedFps = 30;
// This many presents in a row well under one refresh apart: the wait is not there.
constexpr int kFastPresents = 20;
}  // namespace

bool FramePacer::Presented(double now) {
    const double interval = lastPresent_ < 0 ? -1 : now - lastPresent_;
    lastPresent_ = now;
    if (!vsync_ || vsyncFalse_ || interval < 0) return false;
    if (interval < 0.6 / refreshHz_) {
        if (++fast_ >= kFastPresents) {
            vsyncFalse_ = true;
            return true;
        }
    } else {
        fast_ = 0;
    }
    return false;
}

double FramePacer::Period(int targetFps, bool presented, bool minimised) const {
    // A skipped present waits for nothing, so the clock holds that frame too.
    double period = Window::PacingPeriod(targetFps, vsyncTrusted() && presented, refreshHz_);
    if (minimised) period = std::max(period, 1.0 / kMinimisedFps);
    return period;
}

}  // namespace vorna
