// The house ads' full-screen card between levels: the next mode of its list each time the ad
// service opens one, over everything, until the player closes it (its control or back).
#pragma once

#include <vector>

#include "services/HouseAdCard.h"
#include "services/HouseAdOverlay.h"

namespace vorna {

class HouseAdInterstitial : public Component, public HouseAdOverlay {
    VORNA_COMPONENT(HouseAdInterstitial)
public:
    Ref<GameObject> panel;
    Ref<HouseAdCardView> card;
    std::vector<HouseAdCard> cards;

    void Awake() override;
    void Update() override;
    void Close();
};

}  // namespace vorna
