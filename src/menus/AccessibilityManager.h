// The settings sheet's switches for larger text and less motion. Each is a pair of
// buttons (on, off) of which one shows; the choice is kept in the preference store and
// takes effect on the next frame, on every screen.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class AccessibilityManager : public Component {
    VORNA_COMPONENT(AccessibilityManager)
public:
    Ref<GameObject> largeTextOn, largeTextOff, motionOn, motionOff;

    void Start() override;

    void LargeTextON();
    void LargeTextOFF();
    void ReducedMotionON();
    void ReducedMotionOFF();

private:
    void ShowSwitches();
};

}  // namespace vorna
