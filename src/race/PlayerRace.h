// The player's car: pushed forward every 0.2 s of race time with its power times the gear
// bonus, the camera's body pushed along with it.
#pragma once

#include "engine/physics/Physics2D.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class PlayerRace : public Component {
    VORNA_COMPONENT(PlayerRace)
public:
    float PlayerCarHP = 80;
    Ref<Rigidbody2D> rb;
    Ref<Rigidbody2D> MainCamera;
    // The one-on-one race pushes the camera with its own factor.
    bool oneOnOne = false;

    void Start() override;
    void StartPlayer();
    bool running() const { return running_; }
    int pushes() const { return pushes_; }

private:
    void Tick();
    Ref<PhysicsScene2D> physics_;
    bool running_ = false;
    int counter_ = 0;
    int waitSteps_ = 0;
    int pushes_ = 0;
};

}  // namespace vorna
