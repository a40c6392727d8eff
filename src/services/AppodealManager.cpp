#include "services/AppodealManager.h"

#include "economy/OfferManager.h"
#include "economy/TimerCount.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/MenuManager.h"
#include "quiz/puzzle/GamePuzzleManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "state/Saturating.h"

namespace vorna {

VORNA_REGISTER(AppodealManager, Component) {
    t.Op("ShowBannerBottom", &AppodealManager::ShowBannerBottom)
        .Op("HideBanner", &AppodealManager::HideBanner)
        .Op("ShowInterstitial", &AppodealManager::ShowInterstitial)
        .Op("ShowRewarded", &AppodealManager::ShowRewarded)
        .Op("StartIntAdsTimer", &AppodealManager::StartIntAdsTimer)
        .Op("StopIntAdsTimer", &AppodealManager::StopIntAdsTimer);
}

void AppodealManager::Awake() {
    // A copy goes at the end of the frame; until then its cards neither draw nor update.
    if (!ClaimSingleInstance(this, instance)) gameObject()->SetActive(false);
}

void AppodealManager::Start() {
    if (instance.get() != this) return;
    if (AdService* ads = AdService::Current()) {
        appKey = Settings::Get("adsAppKey");
        ads->SetTabletBanners(false);
        ads->SetSmartBanners(false);
        FollowConsent(*ads);
        ads->SetInitializationListener(&events_);
        ads->Initialize(appKey, AdType::Banner | AdType::Interstitial | AdType::RewardedVideo);
        ads->SetBannerListener(&events_);
        ads->SetInterstitialListener(&events_);
        ads->SetRewardedVideoListener(&events_);
        subscribed_ = ads;
    } else {
        Log::Warning("No ad service in this run: no ads are shown");
    }
    ShowBannerBottom();
    timeToIntAds = kTimeToIntAds;
    StartIntAdsTimer();
}

// The service outlives scenes but not the run; it must not call a controller that is gone.
void AppodealManager::OnDestroy() {
    AdService* ads = AdService::Current();
    if (!subscribed_ || ads != subscribed_) return;
    ads->SetInitializationListener(nullptr);
    ads->SetBannerListener(nullptr);
    ads->SetInterstitialListener(nullptr);
    ads->SetRewardedVideoListener(nullptr);
    subscribed_ = nullptr;
}

void AppodealManager::FollowConsent(AdService& ads) { ads.SetPersonalised(Prefs::HasKey(keys::GdprOn)); }

void AppodealManager::ShowBannerBottom() {
    if (Prefs::HasKey(keys::NoAds)) return;
    if (AdService* ads = AdService::Current()) {
        FollowConsent(*ads);
        ads->ShowBannerBottom();
    }
}

void AppodealManager::HideBanner() {
    if (AdService* ads = AdService::Current()) ads->HideBanner();
}

void AppodealManager::ShowInterstitial() {
    if (Prefs::HasKey(keys::NoAds) || !interstitialTimerReady) return;
    AdService* ads = AdService::Current();
    if (ads && ads->IsLoaded(AdType::Interstitial)) {
        FollowConsent(*ads);
        ads->ShowInterstitial();
        StartIntAdsTimer();
        Analytics::Report("INT ADS Watched");
        return;
    }
    // None ready: the next chance comes a full interval later.
    RestartIntAdsTimer();
}

void AppodealManager::ShowRewarded() { TryShowRewarded(); }

bool AppodealManager::TryShowRewarded() {
    bool shown = false;
    AdService* ads = AdService::Current();
    if (ads && ads->IsLoaded(AdType::RewardedVideo)) {
        FollowConsent(*ads);
        shown = ads->ShowRewardedVideo();
    }
    // Asking for a video holds interstitials back, whether or not one was shown.
    RestartIntAdsTimer();
    return shown;
}

bool AppodealManager::ShowRewardedOnLive() {
    AppodealManager* live = Live();
    return live && live->TryShowRewarded();
}

void AppodealManager::StartIntAdsTimer() {
    // Only one timer at a time: an older one would open the gate early.
    StopIntAdsTimer();
    corutine = StartSequence(IntAdsTimer());
}

void AppodealManager::StopIntAdsTimer() {
    if (corutine) StopSequence(corutine);
    corutine = 0;
}

void AppodealManager::RestartIntAdsTimer() {
    StopIntAdsTimer();
    StartIntAdsTimer();
}

Sequence AppodealManager::IntAdsTimer() {
    interstitialTimerReady = false;
    co_await Wait(timeToIntAds);
    interstitialTimerReady = true;
}

namespace {
void AddFuel(int amount) {
    // The stored count is the true one (a purchase may have written it since).
    const int before = Prefs::HasKey(keys::Fuel) ? Prefs::GetInt(keys::Fuel) : Params::fuelCount;
    Params::fuelCount = SaturatingAdd(before, amount);
    Prefs::SetInt(keys::Fuel, Params::fuelCount);
}

OfferManager* OpenOffer() { return TheWorld().FindObjectOfType<OfferManager>(); }
}  // namespace

// A screen that has gone since the video started still gets its credit; only its pop-up is
// skipped.
void AppodealManager::RewardDispatch() {
    switch (Params::adsPlacement) {
        case kRefuel:
            if (TimerCount* timer = TimerCount::instance.get()) timer->ShowContinue();
            break;
        case kPuzzleCoins:
            PlayerStats::Change(Params::freeCoinsAdsReward);
            if (GamePuzzleManager* puzzle = GamePuzzleManager::instance.get()) puzzle->ShowRewardPopup();
            break;
        case kShopCoins:
            PlayerStats::Change(Params::freeCoinsAdsReward);
            if (MenuManager* menu = TheWorld().FindObjectOfType<MenuManager>()) menu->ShowAdsReward();
            break;
        case kGift:
            if (Params::typeOfGift == 0)
                AddFuel(Params::fuelGiftCount);
            else if (Params::typeOfGift == 1)
                PlayerStats::Change(Params::coinsGiftCount);
            else
                return;  // no gift was drawn: nothing to pay, the code stays
            if (OfferManager* offer = OpenOffer()) offer->ShowRewardWindow();
            break;
        case kFuelOffer:
            AddFuel(Params::fuelGiftCount);
            if (OfferManager* offer = OpenOffer()) offer->ShowRewardWindow();
            break;
        default:
            return;
    }
    Params::adsPlacement = 0;
}

}  // namespace vorna
