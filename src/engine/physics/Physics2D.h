// 2D physics for scenes: one world per scene stepped at a fixed rate, whatever the frame
// rate, and bodies that move their objects. Game code sees only these classes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

// The fixed-rate clock: frame time goes in, a whole number of steps comes out, so the
// same game time gives the same steps at 30 or 600 frames per second.
class FixedStepClock {
public:
    explicit FixedStepClock(double step = 0.01, int maxStepsPerFrame = 50) : step_(step), max_(maxStepsPerFrame) {}
    // Steps to run for a frame of `dt` seconds; time beyond the cap is dropped (a long
    // stall slows the game down instead of freezing it with catch-up work).
    int Advance(double dt);
    double step() const { return step_; }
    void Reset() { accumulated_ = 0; }

private:
    double step_;
    int max_;
    double accumulated_ = 0;
};

class Rigidbody2D;

class PhysicsScene2D : public Component {
    VORNA_COMPONENT(PhysicsScene2D)
public:
    PhysicsScene2D();
    ~PhysicsScene2D() override;

    float stepSeconds = 0.01f;
    // Layout units per metre: how far a body's object moves for a metre of travel.
    float pixelsPerMeter = 60;
    // Off until a scene starts it: nothing moves and no step listener runs.
    bool simulating = false;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Called before every physics step, in the order added.
    using StepListener = std::function<void()>;
    void AddStepListener(StepListener listener) { listeners_.push_back(std::move(listener)); }
    // Runs `steps` fixed steps now (the frame loop calls this from Update).
    void RunSteps(int steps);
    std::uint64_t stepCount() const { return steps_; }
    double simulatedSeconds() const { return static_cast<double>(steps_) * stepSeconds; }

    static PhysicsScene2D* Of(const Component& c);

private:
    friend class Rigidbody2D;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FixedStepClock clock_;
    std::vector<StepListener> listeners_;
    std::uint64_t steps_ = 0;
};

// A body without gravity or collisions, moved by forces and its own damping; its object's
// anchored position follows it (metres times the scene's pixels per metre).
class Rigidbody2D : public Component {
    VORNA_COMPONENT(Rigidbody2D)
public:
    float mass = 1;
    float linearDamping = 0;
    // Degrees about the screen axis; the body's up direction turns with it (-90: up is +x).
    float angle = 0;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // A force for the next step (force times the step's length as impulse).
    void AddForce(Vec2 force);
    void SetVelocity(Vec2 velocity);
    void SetMass(float kilograms);
    Vec2 velocity() const;
    Vec2 position() const;  // metres
    Vec2 up() const;
    bool live() const { return body_ != nullptr; }

private:
    friend class PhysicsScene2D;
    void Sync();
    void* body_ = nullptr;
    Ref<PhysicsScene2D> scene_;
};

}  // namespace vorna
