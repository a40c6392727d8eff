// The gear shift: a timing circle that empties in 100 steps of 0.01 s of race time, a
// green marker for the ideal window, and the rating of each shift setting the bonus of
// the player's following pushes.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace vorna {

class GearManager : public Component {
    VORNA_COMPONENT(GearManager)
public:
    Ref<Image> circle, circleGreen;
    Ref<Text> gearText;
    Color redColor{0.9f, 0.2f, 0.2f, 1}, greenColor{0.2f, 0.85f, 0.35f, 1};
    Ref<Animator> gearAnim;
    Ref<Button> button;
    Ref<GameObject> fxPoint, fxRed, fxYellow, fxGreen, fxBlue;
    bool isGear = false;

    void Start() override;
    void Update() override;
    void StartGear();
    void NextGear();
    void StopGear();

    // The circle's fill as rated (the picture shows the same value, clamped to 0..1).
    float fill() const { return fill_; }
    bool circleRunning() const { return circleSteps_ >= 0; }
    int shifts() const { return shifts_; }

private:
    void Tick();
    void StartCircle();
    void StopSequences();
    void ShowFill();
    float fill_ = 1, greenFill_ = 0.1f;
    int circleSteps_ = -1;  // steps left in the circle sequence; -1 stopped
    int greenSteps_ = -1;
    int pauseSteps_ = -1;  // the shift's pause before the circle starts again
    bool colourRunning_ = false;
    float colourT_ = 0;
    int shifts_ = 0;
};

}  // namespace vorna
