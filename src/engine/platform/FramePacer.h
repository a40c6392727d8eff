// How long a frame may take: the target rate, the display's, or the minimised cap; and
// whether the renderer's vsync claim holds. Presents that come back much faster than the
// display refreshes mean it does not wait, so frames are paced by the clock instead.
#pragma once

namespace vorna {

class FramePacer {
public:
    FramePacer(bool vsync, int refreshHz) : vsync_(vsync), refreshHz_(refreshHz > 0 ? refreshHz : 60) {}

    // A present finished at `now` seconds. Returns true once, when vsync is found false.
    bool Presented(double now);
    // Seconds to hold the frame to by the clock; 0 leaves it to the present's wait.
    double Period(int targetFps, bool presented, bool minimised) const;
    bool vsyncTrusted() const { return vsync_ && !vsyncFalse_; }

private:
    bool vsync_;
    int refreshHz_;
    bool vsyncFalse_ = false;
    double lastPresent_ = -1;
    int fast_ = 0;
};

}  // namespace vorna
