/*
 * Polls the ad service every frame, switches the panel only when the answer changes, and turns to
 * the next card on each appearance and then on a timer.
 */
#include "services/HouseAdBanner.h"

#include "engine/core/Time.h"
#include "engine/platform/HouseAds.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(HouseAdBanner, Component) {
    t.Required("panel", &HouseAdBanner::panel)
        .Required("card", &HouseAdBanner::card)
        .Field("cards", &HouseAdBanner::cards)
        .Field("rotateSeconds", &HouseAdBanner::rotateSeconds);
}

void HouseAdBanner::Awake() { Show(panel, false); }

void HouseAdBanner::Update() {
    const HouseAds* ads = HouseAds::Active();
    const bool up = ads && ads->BannerVisible() && !cards.empty();
    if (up != up_) Show(panel, up);
    if (!up) {
        up_ = false;
        return;
    }
    shownFor_ += Time::deltaTime();
    if (!up_ || shownFor_ >= rotateSeconds) {
        // The up check has ruled out an empty list, so the modulo is defined; with three cards,
        // next_ 3 wraps to card 0.
        if (const HouseAdCardView* view = card.get()) view->Put(cards[next_ % cards.size()]);
        ++next_;
        shownFor_ = 0;
    }
    up_ = true;
}

}  // namespace vorna
