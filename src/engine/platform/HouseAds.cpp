/*
 * Plays an ad network's part: it tracks which ads are loaded, showing or open, and calls the
 * listeners at each change. Initialize posts the first loads to the main-thread queue. Showing a
 * full-screen ad uses up its loaded flag and closing it posts the next load, while a banner stays
 * loaded. The listener calls come from the calling thread or the queue, except for the finished
 * event, which delivery_ raises while holding rewardedMutex_.
 */
#include "engine/platform/HouseAds.h"

#include "engine/core/MainThreadQueue.h"

namespace vorna {

HouseAds::HouseAds() = default;

// Joined first, because destroying a thread that is still joinable ends the program and the
// running one uses this object.
HouseAds::~HouseAds() { AwaitDelivery(); }

HouseAds* HouseAds::Active() { return dynamic_cast<HouseAds*>(AdService::Current()); }

template <class F>
void HouseAds::Later(F action) {
    // The queued action holds only a weak reference; alive_ dies with the service, so an action
    // left in the queue is dropped instead of using a dead `this`.
    MainThreadQueue::Post([alive = std::weak_ptr<int>(alive_), action = std::move(action)] {
        if (!alive.expired()) action();
    });
}

void HouseAds::SetRewardedVideoListener(RewardedVideoAdListener* listener) {
    // Waits while a finished event is being delivered, so once this returns the old listener is no
    // longer in that call. Calling it from inside OnRewardedVideoFinished would lock the same
    // mutex twice.
    std::lock_guard lock(rewardedMutex_);
    rewarded_ = listener;
}

void HouseAds::Initialize(const std::string& /*appKey*/, AdType types) {
    if (initialized_) return;
    initialized_ = true;
    types_ = types;
    Later([this] {
        if (init_) init_->OnInitializationFinished();
        for (AdType t : {AdType::Banner, AdType::Interstitial, AdType::RewardedVideo})
            if (Includes(types_, t)) Load(t);
    });
}

void HouseAds::Load(AdType type) {
    switch (type) {
        case AdType::Banner:
            bannerLoaded_ = true;
            if (banner_) banner_->OnBannerLoaded();
            // Asked for before it was ready: it goes up now.
            if (bannerWanted_) ShowBannerBottom();
            break;
        case AdType::Interstitial:
            interstitialLoaded_ = true;
            if (interstitial_) interstitial_->OnInterstitialLoaded();
            break;
        case AdType::RewardedVideo:
            rewardedLoaded_ = true;
            if (rewarded_) rewarded_->OnRewardedVideoLoaded();
            break;
    }
}

bool HouseAds::IsLoaded(AdType type) const {
    // One full-screen ad at a time.
    const bool fullScreenFree = !interstitialOpen_ && !rewardedOpen_;
    switch (type) {
        case AdType::Banner:
            return bannerLoaded_;
        case AdType::Interstitial:
            return interstitialLoaded_ && fullScreenFree;
        case AdType::RewardedVideo:
            return rewardedLoaded_ && fullScreenFree;
    }
    return false;
}

bool HouseAds::ShowBannerBottom() {
    if (!initialized_ || !Includes(types_, AdType::Banner)) {
        if (banner_) banner_->OnBannerShowFailed();
        return false;
    }
    bannerWanted_ = true;
    // Not loaded yet: the wish is kept and Load shows the banner. Already visible: it is not
    // counted or announced again.
    if (!bannerLoaded_ || bannerVisible_) return true;
    bannerVisible_ = true;
    ++bannersShown_;
    if (banner_) banner_->OnBannerShown();
    return true;
}

void HouseAds::HideBanner() {
    bannerWanted_ = false;
    bannerVisible_ = false;
}

bool HouseAds::ShowInterstitial() {
    if (!IsLoaded(AdType::Interstitial)) {
        if (interstitial_) interstitial_->OnInterstitialShowFailed();
        return false;
    }
    // The state changes before the listener hears of it, so a listener that asks IsLoaded from its
    // callback gets the new answer.
    interstitialLoaded_ = false;
    interstitialOpen_ = true;
    ++interstitialsShown_;
    if (interstitial_) interstitial_->OnInterstitialShown();
    return true;
}

void HouseAds::CloseInterstitial() {
    if (!interstitialOpen_) return;
    interstitialOpen_ = false;
    if (interstitial_) interstitial_->OnInterstitialClosed();
    Later([this] { Load(AdType::Interstitial); });
}

bool HouseAds::ShowRewardedVideo() {
    if (!IsLoaded(AdType::RewardedVideo)) {
        if (rewarded_) rewarded_->OnRewardedVideoShowFailed();
        return false;
    }
    rewardedLoaded_ = false;
    rewardedOpen_ = true;
    rewardedLeft_ = kVideoSeconds;
    if (rewarded_) rewarded_->OnRewardedVideoShown();
    return true;
}

void HouseAds::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!rewardedOpen_ || !(seconds > 0)) return;
    rewardedLeft_ -= seconds;
    // A fixed-step clock ends the video on its 900th 1/60 step.
    if (rewardedLeft_ > 1e-7) return;
    rewardedLeft_ = 0;
    rewardedOpen_ = false;
    // The finished event runs beside the closed event below, so the two can reach the listener in
    // either order.
    RaiseFinishedElsewhere();
    if (rewarded_) rewarded_->OnRewardedVideoClosed(true);
    Later([this] { Load(AdType::RewardedVideo); });
}

void HouseAds::CloseRewardedVideo() {
    if (!rewardedOpen_) return;
    rewardedOpen_ = false;
    if (rewarded_) rewarded_->OnRewardedVideoClosed(false);
    Later([this] { Load(AdType::RewardedVideo); });
}

void HouseAds::RaiseFinishedElsewhere() {
    // Assigning to a thread that is still joinable would end the program, so the previous delivery
    // is joined first.
    AwaitDelivery();
    delivery_ = std::thread([this] {
        std::lock_guard lock(rewardedMutex_);
        if (rewarded_) rewarded_->OnRewardedVideoFinished();
    });
}

void HouseAds::AwaitDelivery() {
    // Must not be called with rewardedMutex_ held, since the delivery needs it to finish.
    if (delivery_.joinable()) delivery_.join();
}

}  // namespace vorna
