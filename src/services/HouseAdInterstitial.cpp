/*
 * Follows the ad service's open state by edges: the card is filled and the panel shown on the
 * frame it opens, and hidden when the service or Close ends it.
 */
#include "services/HouseAdInterstitial.h"

#include "engine/platform/HouseAds.h"
#include "engine/ui/EventSystem.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(HouseAdInterstitial, Component) {
    t.Required("panel", &HouseAdInterstitial::panel)
        .Required("card", &HouseAdInterstitial::card)
        .Field("cards", &HouseAdInterstitial::cards);
    t.Op("Close", &HouseAdInterstitial::Close);
}

void HouseAdInterstitial::Awake() { Show(panel, false); }

void HouseAdInterstitial::Update() {
    HouseAds* ads = HouseAds::Active();
    const bool open = ads && ads->InterstitialOpen();
    if (open && !open_) {
        // The running count picks the card: with three cards, counts 1, 2, 3 and 4 give indexes 0,
        // 1, 2 and 0.
        if (const HouseAdCardView* view = card.get(); view && !cards.empty())
            view->Put(cards[static_cast<std::size_t>(ads->InterstitialsShown() - 1) % cards.size()]);
        Show(panel, true);
    } else if (!open && open_) {
        Show(panel, false);
    }
    open_ = open;
    const EventSystem* events = EventSystem::current();
    if (open_ && events && events->backPressedThisFrame()) Close();
}

void HouseAdInterstitial::Close() {
    if (HouseAds* ads = HouseAds::Active()) ads->CloseInterstitial();
    Show(panel, false);
    // Clears open_, so the next Update sees no closing edge, and keeps back held for this frame.
    MarkClosed();
}

}  // namespace vorna
