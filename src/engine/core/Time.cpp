/*
 * Adds each frame's step to the running game time, or sets everything back.
 */
#include "engine/core/Time.h"

namespace vorna {

void Time::Advance(double dt) {
    deltaTime_ = static_cast<float>(dt);
    time_ += dt;
    ++frameCount_;
}

void Time::Reset() {
    time_ = 0;
    deltaTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
}

}  // namespace vorna
