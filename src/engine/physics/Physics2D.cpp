/*
 * Frame time goes through FixedStepClock, which yields whole steps; for each one PhysicsScene2D
 * calls its listeners and then advances a Box2D world without gravity. A Rigidbody2D creates its
 * body in that world on Awake, converting layout units to metres, and copies the position back in
 * LateUpdate. Without a body, forces and velocities are ignored and the getters return fallback
 * values.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace vorna {

int FixedStepClock::Advance(double dt) {
    // Also catches NaN, which would otherwise stay in accumulated_.
    if (!(dt > 0)) return 0;
    accumulated_ += dt;
    // A hair of tolerance, so 1/60 s frames land on 0.01 s steps the same way every time.
    const double eps = step_ * 1e-6;
    int n = 0;
    // With steps of 0.01, frames of 1/60 s run 1, 2 and 2 steps: 0.0167 leaves 0.0067, then 0.0233
    // leaves 0.0033, then 0.02 leaves about nothing.
    while (accumulated_ + eps >= step_ && n < max_) {
        accumulated_ -= step_;
        ++n;
    }
    // With a cap of 50 steps of 0.01, a frame of 2 s runs 0.5 s and drops the other 1.5 s; after
    // 0.505 s the 0.005 left is under one step and is kept.
    if (n == max_ && accumulated_ > step_) accumulated_ = 0;
    return n;
}

struct PhysicsScene2D::Impl {
    b2World world{b2Vec2(0, 0)};
};

VORNA_REGISTER(PhysicsScene2D, Component) {
    t.Field("stepSeconds", &PhysicsScene2D::stepSeconds)
        .Field("pixelsPerMeter", &PhysicsScene2D::pixelsPerMeter)
        .Field("simulating", &PhysicsScene2D::simulating);
}

PhysicsScene2D::PhysicsScene2D() : impl_(std::make_unique<Impl>()) {}
PhysicsScene2D::~PhysicsScene2D() = default;

void PhysicsScene2D::Awake() {
    if (!(stepSeconds > 0.0001f) || stepSeconds > 1) stepSeconds = 0.01f;
    // The clock copies the step while RunSteps reads the field, so stepSeconds has to be settled
    // before Awake.
    clock_ = FixedStepClock(stepSeconds);
}

void PhysicsScene2D::Update() {
    if (!simulating) {
        clock_.Reset();
        return;
    }
    RunSteps(clock_.Advance(Time::deltaTime()));
}

// Time in the background is not raced through on return.
void PhysicsScene2D::OnApplicationPause(bool) { clock_.Reset(); }

void PhysicsScene2D::RunSteps(int steps) {
    for (int i = 0; i < steps; ++i) {
        // A listener may add another (a sequence that starts one): index, not iterators.
        for (std::size_t k = 0; k < listeners_.size(); ++k) listeners_[k]();
        impl_->world.Step(stepSeconds, 8, 3);
        ++steps_;
    }
}

PhysicsScene2D* PhysicsScene2D::Of(const Component&) {
    World* w = World::current();
    return w ? w->FindObjectOfType<PhysicsScene2D>(true) : nullptr;
}

VORNA_REGISTER(Rigidbody2D, Component) {
    t.Field("mass", &Rigidbody2D::mass)
        .Field("linearDamping", &Rigidbody2D::linearDamping)
        .Field("angle", &Rigidbody2D::angle);
}

void Rigidbody2D::Awake() {
    PhysicsScene2D* scene = PhysicsScene2D::Of(*this);
    if (!scene) {
        Log::Error("Rigidbody2D on \"" + name() + "\": the scene has no PhysicsScene2D; the body stays still");
        return;
    }
    scene_ = scene;
    const float ppm = scene->pixelsPerMeter > 0 ? scene->pixelsPerMeter : 1;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // At 60 pixels per metre an object at (120, 60) starts at (2, 1).
    def.position = b2Vec2(rect().anchoredPosition.x / ppm, rect().anchoredPosition.y / ppm);
    def.angle = angle * b2_pi / 180.f;
    def.linearDamping = linearDamping > 0 ? linearDamping : 0;
    def.fixedRotation = true;
    def.allowSleep = false;
    b2Body* body = scene->impl_->world.CreateBody(&def);
    b2MassData md;
    md.mass = mass > 0 ? mass : 1;
    md.center = b2Vec2(0, 0);
    md.I = 0;
    body->SetMassData(&md);
    body_ = body;
}

void Rigidbody2D::OnDestroy() {
    if (PhysicsScene2D* s = scene_.get(); s && body_) s->impl_->world.DestroyBody(static_cast<b2Body*>(body_));
    body_ = nullptr;
}

void Rigidbody2D::LateUpdate() { Sync(); }

void Rigidbody2D::Sync() {
    PhysicsScene2D* s = scene_.get();
    if (!s || !body_) return;
    const b2Vec2 p = static_cast<b2Body*>(body_)->GetPosition();
    // Overwrites the object's position on every LateUpdate, so moving the object itself does not
    // move the body.
    rect().anchoredPosition = Vec2(p.x * s->pixelsPerMeter, p.y * s->pixelsPerMeter);
}

void Rigidbody2D::AddForce(Vec2 force) {
    // A single NaN would spread into the body's velocity and position and stay there.
    if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    // Box2D sums forces until the next step and then clears them: 6 N on 2 kg for 0.01 s adds 0.03
    // m/s before damping. A steady push has to be added again for each step, as a step listener
    // can do.
    static_cast<b2Body*>(body_)->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!body_) return;
    auto* b = static_cast<b2Body*>(body_);
    b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void Rigidbody2D::SetMass(float kilograms) {
    mass = kilograms > 0 ? kilograms : 1;
    if (!body_) return;
    b2MassData md;
    md.mass = mass;
    md.center = b2Vec2(0, 0);
    md.I = 0;
    static_cast<b2Body*>(body_)->SetMassData(&md);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    const b2Vec2 v = static_cast<const b2Body*>(body_)->GetLinearVelocity();
    return {v.x, v.y};
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return {};
    const b2Vec2 p = static_cast<const b2Body*>(body_)->GetPosition();
    return {p.x, p.y};
}

Vec2 Rigidbody2D::up() const {
    if (!body_) {
        const float r = angle * b2_pi / 180.f;
        // Same turn as the body's: at -90 degrees -sin is 1 and cos is 0, so up is +x.
        return {-std::sin(r), std::cos(r)};
    }
    const b2Vec2 u = static_cast<const b2Body*>(body_)->GetWorldVector(b2Vec2(0, 1));
    return {u.x, u.y};
}

}  // namespace vorna
