// What the back key (Escape, Android back) does on a screen: the first route whose
// condition holds runs -- usually closing the open popup -- else the screen's fallback.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

struct BackRoute {
    Ref<GameObject> whenActive;  // the route applies while this object is shown
    Ref<Animator> animator;      // or while this animator is in `state`
    std::string state;
    ControlEvent call;

    bool Applies() const;
    static void Fields(StructFields<BackRoute>& f) {
        f.Field("whenActive", &BackRoute::whenActive)
            .Field("animator", &BackRoute::animator)
            .Field("state", &BackRoute::state)
            .Field("call", &BackRoute::call);
    }
};

// A component of the open scene that, while it says so, keeps the back key from doing
// anything (an answer being revealed must reach its game-over screen first).
class HoldsBackKey {
public:
    virtual bool HoldingBackKey() const = 0;

protected:
    ~HoldsBackKey() = default;
};

class BackKey : public Component {
    VORNA_COMPONENT(BackKey)
public:
    std::vector<BackRoute> routes;
    ControlEvent fallback;
    // With no route and no fallback: leave the game, as back does on a phone's first screen.
    bool quitWhenNothingElse = false;
    void Update() override;
    void Back();
};

}  // namespace vorna
