/*
 * Mirrors the ad service's rewarded video on a panel, redrawing the countdown each frame from the
 * seconds the service says are left and keeping no time here.
 */
#include "services/HouseAdRewarded.h"

#include <cmath>

#include "engine/platform/HouseAds.h"
#include "engine/ui/EventSystem.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(HouseAdRewarded, Component) {
    t.Required("panel", &HouseAdRewarded::panel)
        .Required("seconds", &HouseAdRewarded::seconds)
        .Field("ring", &HouseAdRewarded::ring);
    t.Op("Close", &HouseAdRewarded::Close);
}

void HouseAdRewarded::Awake() { Show(panel, false); }

void HouseAdRewarded::Update() {
    const HouseAds* ads = HouseAds::Active();
    const bool open = ads && ads->RewardedVideoOpen();
    if (open != open_) Show(panel, open);
    open_ = open;
    // Past this point ads is not null, because open requires it.
    if (!open) return;
    const double left = ads->RewardedSecondsLeft();
    // Rounds up, so 4.2 seconds show as 5 and 0 appears only at the end; the tiny subtraction
    // keeps 4.0000005 at 4 instead of 5.
    SetText(seconds, std::to_string(static_cast<int>(std::ceil(left - 1e-6))));
    if (Image* r = ring.get()) r->fillAmount = static_cast<float>(left / HouseAds::kVideoSeconds);
    const EventSystem* events = EventSystem::current();
    if (events && events->backPressedThisFrame()) Close();
}

void HouseAdRewarded::Close() {
    if (HouseAds* ads = HouseAds::Active()) ads->CloseRewardedVideo();
    Show(panel, false);
    MarkClosed();
}

}  // namespace vorna
