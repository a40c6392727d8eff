// The house ads' banner at the bottom of the screen: up while the ad service keeps it up,
// turning to the next card of its list every rotateSeconds, as a network's banner refreshes.
#pragma once

#include <vector>

#include "services/HouseAdCard.h"

namespace vorna {

class HouseAdBanner : public Component {
    VORNA_COMPONENT(HouseAdBanner)
public:
    Ref<GameObject> panel;
    Ref<HouseAdCardView> card;
    std::vector<HouseAdCard> cards;
    float rotateSeconds = 30;

    void Awake() override;
    void Update() override;

private:
    bool up_ = false;
    std::size_t next_ = 0;
    double shownFor_ = 0;
};

}  // namespace vorna
