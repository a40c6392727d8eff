// The quiz canvas's input switch with its timed release, shared by the four-answer modes.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"

namespace vorna {

class InputBlock {
public:
    explicit InputBlock(float releaseDelay) : delay_(releaseDelay) {}

    float delay() const { return delay_; }
    // Switches hit-testing off now and starts a release of its own after the delay. No
    // release cancels another, so input comes back when the earliest pending one runs out.
    void Block(Component& owner, const Ref<Canvas>& canvas);
    void Unblock(const Ref<Canvas>& canvas);

    // The question could not be prepared: input stays off (pending releases are dropped and
    // later blocks start none), nothing is charged, and `why` is logged once as an error.
    void HoldUnprepared(Component& owner, const Ref<Canvas>& canvas, const std::string& why);
    bool held() const { return held_; }

private:
    float delay_;
    bool held_ = false;
    std::vector<SequenceHandle> releases_;
};

}  // namespace vorna
