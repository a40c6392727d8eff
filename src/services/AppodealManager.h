// The one advertising controller: created by the first scene that holds it and kept for the
// whole run. It keeps a banner at the bottom, lets an interstitial through at most once per
// timeToIntAds seconds, shows rewarded videos, and pays a finished video's reward by the code
// the caller left in Params::adsPlacement. "noads" stops banners and interstitials only.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "services/AdEvents.h"

namespace vorna {

class AdService;

class AppodealManager : public Component {
    VORNA_COMPONENT(AppodealManager)
public:
    static inline Ref<AppodealManager> instance;
    static inline std::string appKey;  // the build's key with the ad service, a setting
    static constexpr int kTimeToIntAds = 100;
    int timeToIntAds = kTimeToIntAds;
    SequenceHandle corutine = 0;
    bool interstitialTimerReady = false;

    // The reward codes of Params::adsPlacement.
    static constexpr int kRefuel = 1, kPuzzleCoins = 2, kShopCoins = 3, kGift = 4, kFuelOffer = 5;
    // What a caller says when no video could be shown.
    static constexpr const char* kNoVideo = "No video available right now. Try again later.";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowBannerBottom();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewarded();
    void StartIntAdsTimer();
    void StopIntAdsTimer();

    // The live controller, for callers; null before the first scene that holds one.
    static AppodealManager* Live() { return instance.get(); }
    // For a caller that tells the player when no video can be shown: false when none was.
    static bool ShowRewardedOnLive();
    // Pays what Params::adsPlacement names, then shows it on the screen that asked if that
    // screen is still there. Main thread only; queued there by a finished video.
    static void RewardDispatch();

private:
    bool TryShowRewarded();
    void RestartIntAdsTimer();
    Sequence IntAdsTimer();
    // The consent switch may change during the run; each ad follows the current choice.
    static void FollowConsent(AdService& ads);

    AdEvents events_{&AppodealManager::RewardDispatch};
    AdService* subscribed_ = nullptr;
};

}  // namespace vorna
