// Shakes the view of a screen -- its content layer, standing in for a camera -- for a
// wrong answer or a bad gear shift. A shake that comes while one runs adds to it: the
// running shake grows longer and stronger instead of a second one starting.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class CameraShake : public Component {
    VORNA_COMPONENT(CameraShake)
public:
    bool debugMode = false;  // shake with the values set in the scene as soon as it starts
    float shakeAmount = 0;   // degrees the view may turn about each in-plane axis
    float shakeDuration = 0;
    float shakePercentage = 0;
    float startAmount = 0;
    float startDuration = 0;
    bool isRunning = false;
    bool smooth = false;
    float smoothAmount = 5;

    // What the operation without arguments adds (a wrong answer, a bad shift).
    float amount = 1.5f;
    float duration = 0.25f;
    // How far the content moves for one degree of turn, as a camera about a canvas-width
    // away would show it.
    float unitsPerDegree = 20;

    // The view's turn this frame, degrees about x and y.
    Vec3 localRotation{0, 0, 0};

    void Start() override;
    void OnDisable() override;
    void ShakeCamera(float addAmount, float addDuration);
    void ShakeCamera();

    // The player asked for less motion on screen: no shake at all.
    static bool ReducedMotion();
    static constexpr const char* kReducedMotionKey = "ReducedMotion";

private:
    void Begin();
    Sequence Shake();
    void Show();
    void Settle();
    Vec2 rest_{0, 0};
    SequenceHandle running_ = 0;
};

}  // namespace vorna
