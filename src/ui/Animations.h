// Sets an animator trigger after a delay, for a screen element that should come to life
// a little after the screen opens.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Animations : public Component {
    VORNA_COMPONENT(Animations)
public:
    // The trigger goes to this object's own animator; `animator` is taken and not used,
    // as the screens that call it pass whichever they hold.
    void StartAnimation(Animator* animator, std::string triggerName, int delay);

    // Scene data for the delayed start: a trigger and whole seconds, run when the screen starts.
    std::string trigger;
    int delay = 0;
    void Start() override;

private:
    Sequence Delayed(std::string triggerName, int delay);
};

}  // namespace vorna
