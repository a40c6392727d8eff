// The garage: the car picker, the car built piece by piece (each building step fades the
// covering piece by 0.05 and pays for it), its power, and the way to the next race.
#pragma once

#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "race/RaceRules.h"

namespace vorna {

class GarageManager : public Component {
    VORNA_COMPONENT(GarageManager)
public:
    int currentCar = 1;
    int currentStageCar = 1;
    Ref<Image> progressBar;
    std::vector<Ref<Image>> car_1;
    Ref<Image> carPicture;
    Ref<Text> carName, powerText, pieceText, buildLabel, levelText, lockText, raceLabel;
    Ref<Button> buildButton, raceButton;
    Ref<GameObject> lockPanel;
    float maxPower = 1300;  // the power that fills the bar

    void Start() override;
    void Update() override;
    void Build();
    void NextCar();
    void PreviousCar();
    void Race();
    void Back();

    int shownCar() const { return shown_; }
    int steps() const { return steps_; }

private:
    void Show(int carId);
    void Refresh();
    void ApplyBuild(const race::Build& b);
    int shown_ = 1;
    int steps_ = 0;
    race::Build build_{9};
    std::vector<float> coverAlpha_;  // each cover's opacity in the scene, when whole
    float barTarget_ = 0, barShown_ = 0;
    bool leaving_ = false;
};

}  // namespace vorna
