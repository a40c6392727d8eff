// What the house ads' full-screen cards share: back belongs to the card while it is up, and
// in the frame it closes, so the close does not also reach the screen below.
#pragma once

#include <cstdint>

#include "engine/core/Time.h"
#include "ui/BackKey.h"

namespace vorna {

class HouseAdOverlay : public HoldsBackKey {
public:
    bool HoldingBackKey() const override { return open_ || closedInFrame_ == Time::frameCount(); }

protected:
    void MarkClosed() {
        open_ = false;
        closedInFrame_ = Time::frameCount();
    }
    bool open_ = false;

private:
    std::uint64_t closedInFrame_ = 0;
};

}  // namespace vorna
