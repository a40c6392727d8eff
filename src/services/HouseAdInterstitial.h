// The house ads' full-screen card between levels: the next mode of its list each time the ad
// service opens one, over everything, until the player closes it (its control or back).
#pragma once

#include <cstdint>
#include <vector>

#include "services/HouseAdCard.h"
#include "ui/BackKey.h"

namespace vorna {

class HouseAdInterstitial : public Component, public HoldsBackKey {
    VORNA_COMPONENT(HouseAdInterstitial)
public:
    Ref<GameObject> panel;
    Ref<HouseAdCardView> card;
    std::vector<HouseAdCard> cards;

    void Awake() override;
    void Update() override;
    void Close();
    // Back belongs to the card while it is up, and in the frame it closes.
    bool HoldingBackKey() const override;

private:
    bool open_ = false;
    std::uint64_t closedInFrame_ = 0;
};

}  // namespace vorna
