/*
 * ShakeCamera adds strength and duration, then Begin starts the Shake sequence unless one is
 * running. Shake picks a random turn each frame, fades the strength with the remaining duration,
 * and Show turns the result into an offset from the resting position. Settle puts the content
 * back, both at the natural end and when the object is disabled.
 */
#include "ui/CameraShake.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace vorna {
namespace {
constexpr float kDone = 0.01f;

Vec3 InsideUnitSphere() {
    // Draws points in the cube until one falls inside the sphere, which keeps the directions even;
    // about half the draws succeed.
    for (;;) {
        const Vec3 p{Random::LooksRange(-1.0f, 1.0f), Random::LooksRange(-1.0f, 1.0f), Random::LooksRange(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

float Toward(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

VORNA_REGISTER(CameraShake, Component) {
    t.Field("debugMode", &CameraShake::debugMode)
        .Field("shakeAmount", &CameraShake::shakeAmount)
        .Field("shakeDuration", &CameraShake::shakeDuration)
        .Field("smooth", &CameraShake::smooth)
        .Field("smoothAmount", &CameraShake::smoothAmount)
        .Field("amount", &CameraShake::amount)
        .Field("duration", &CameraShake::duration)
        .Field("unitsPerDegree", &CameraShake::unitsPerDegree);
    t.Op("ShakeCamera", static_cast<void (CameraShake::*)()>(&CameraShake::ShakeCamera));
}

bool CameraShake::ReducedMotion() { return Prefs::GetInt(kReducedMotionKey, 0) == 1; }

void CameraShake::Start() {
    if (!debugMode) return;
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    Begin();
}

void CameraShake::ShakeCamera() { ShakeCamera(amount, duration); }

void CameraShake::ShakeCamera(float addAmount, float addDuration) {
    if (ReducedMotion()) return;
    shakeAmount += addAmount;
    shakeDuration += addDuration;
    // The raised values become the new full strength, so the fade starts again from 100 percent.
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    Begin();
}

void CameraShake::Begin() {
    // Leaving early during a shake also protects rest_: read now, it would record a displaced
    // position as the resting one.
    if (isRunning || ReducedMotion() || !isActiveAndEnabled()) return;
    rest_ = rect().anchoredPosition;
    isRunning = true;
    running_ = StartSequence(Shake());
}

Sequence CameraShake::Shake() {
    while (shakeDuration > kDone) {
        isRunning = true;
        const Vec3 p = InsideUnitSphere();
        const float a = shakeAmount;
        const Vec3 turn{p.x * a, p.y * a, 0};
        shakePercentage = startDuration > 0 ? shakeDuration / startDuration : 0;
        shakeAmount = startAmount * shakePercentage;
        const float dt = Time::deltaTime();
        // This removes a fraction dt of what is left, not dt itself, so shakeDuration is not a
        // time in seconds. From 0.25 it takes about 3.2 seconds to fall to kDone, and it would
        // only creep toward zero without that cut-off.
        shakeDuration = Toward(shakeDuration, 0, dt);
        if (smooth) {
            const float t = dt * smoothAmount;
            localRotation = {Toward(localRotation.x, turn.x, t), Toward(localRotation.y, turn.y, t), 0};
        } else {
            localRotation = turn;
        }
        Show();
        co_await NextFrame();
    }
    Settle();
}

void CameraShake::Show() {
    // A camera turned about y moves the picture sideways, about x up and down.
    rect().anchoredPosition = {rest_.x - localRotation.y * unitsPerDegree, rest_.y + localRotation.x * unitsPerDegree};
}

void CameraShake::Settle() {
    localRotation = {0, 0, 0};
    // Only a running shake has a valid rest_. Disabling an object that never shook must not move
    // it to {0, 0}, so isRunning is tested before it is cleared.
    if (isRunning) rect().anchoredPosition = rest_;
    isRunning = false;
    running_ = 0;
}

void CameraShake::OnDisable() {
    // A screen hidden mid-shake comes back still.
    if (running_) StopSequence(running_);
    shakeDuration = 0;
    shakeAmount = 0;
    Settle();
}

}  // namespace vorna
