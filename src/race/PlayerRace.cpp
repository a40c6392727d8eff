/*
 * Pushes the player's car and the camera body through a fixed number of timed impulses.
 * StartPlayer arms the sequence, and the scene's step listener drives Tick, which holds its place
 * in counter_ and waitSteps_ between steps.
 */
#include "race/PlayerRace.h"

#include "race/RaceRules.h"
#include "state/Params.h"

namespace vorna {

VORNA_REGISTER(PlayerRace, Component) {
    t.Field("PlayerCarHP", &PlayerRace::PlayerCarHP)
        .Required("rb", &PlayerRace::rb)
        .Field("MainCamera", &PlayerRace::MainCamera)
        .Field("oneOnOne", &PlayerRace::oneOnOne);
    t.Op("StartPlayer", &PlayerRace::StartPlayer);
}

void PlayerRace::Start() {
    physics_ = PhysicsScene2D::Of(*this);
    if (PhysicsScene2D* s = physics_.get())
        s->AddStepListener([this, self = Ref<PlayerRace>(this)] {
            if (self.get()) Tick();
        });
}

void PlayerRace::StartPlayer() {
    // A second call during a run must not reset the counters, or the car would get extra pushes.
    if (running_) return;
    running_ = true;
    counter_ = 0;
    waitSteps_ = 0;
}

// One physics step of the push sequence: push, wait 0.2 s, push ... 500 counts.
void PlayerRace::Tick() {
    if (!running_) return;
    if (waitSteps_ > 0) {
        --waitSteps_;
        if (waitSteps_ > 0) return;
        ++counter_;  // the count after the wait
    }
    PhysicsScene2D* scene = physics_.get();
    const float step = scene ? scene->stepSeconds : 0.01f;
    // A push and its wait take one count each, so 500 counts make 250 pushes.
    while (counter_ < 2 * race::kPushes) {
        if (!Params::raceAddForce) {
            // Held still: both bodies stop and the remaining counts pass at once.
            if (Rigidbody2D* b = rb.get()) b->SetVelocity({});
            if (Rigidbody2D* c = MainCamera.get()) c->SetVelocity({});
            ++counter_;
            continue;
        }
        Rigidbody2D* body = rb.get();
        const Vec2 up = body ? body->up() : Vec2{0, 1};
        if (body) body->AddForce(up * (PlayerCarHP * Params::boostGear));
        ++counter_;
        ++pushes_;
        if (Rigidbody2D* cam = MainCamera.get()) {
            if (auto factor = race::CameraFactor(Params::currentRaceLevel, oneOnOne))
                cam->AddForce(up * (PlayerCarHP * *factor * Params::boostGear));
        }
        // Adding 0.5 rounds to the nearest step: 0.2 / 0.01 gives 20. The step that brings the
        // wait to 0 also makes the next push, so pushes are 20 steps apart.
        waitSteps_ = static_cast<int>(0.2f / step + 0.5f);
        return;
    }
    running_ = false;
}

}  // namespace vorna
