// The ad service as the game sees it: a banner, interstitials and rewarded videos, each kind
// with its own events. An ad network's library is another implementation of the same
// interface; house ads drawn by the game are the one of this build.
#pragma once

#include <string>

namespace vorna {

enum class AdType : unsigned { Banner = 1, Interstitial = 2, RewardedVideo = 4 };
constexpr AdType operator|(AdType a, AdType b) {
    return static_cast<AdType>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Includes(AdType set, AdType one) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

// Every event arrives on the main thread, except where it says otherwise.
class AdInitializationListener {
public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationFinished() = 0;
};

class BannerAdListener {
public:
    virtual ~BannerAdListener() = default;
    virtual void OnBannerLoaded() = 0;
    virtual void OnBannerFailedToLoad() = 0;
    virtual void OnBannerShown() = 0;
    virtual void OnBannerShowFailed() = 0;
    virtual void OnBannerClicked() = 0;
    virtual void OnBannerExpired() = 0;
};

class InterstitialAdListener {
public:
    virtual ~InterstitialAdListener() = default;
    virtual void OnInterstitialLoaded() = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class RewardedVideoAdListener {
public:
    virtual ~RewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded() = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    // `finished`: the video was watched to its end.
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    // The one event that may arrive on any thread: networks raise it from their own.
    virtual void OnRewardedVideoFinished() = 0;
    virtual void OnRewardedVideoClicked() = 0;
    virtual void OnRewardedVideoExpired() = 0;
};

class AdService {
public:
    virtual ~AdService() = default;

    virtual std::string Name() const = 0;
    // Tablet-sized and adaptive ("smart") banners; both are settings made before Initialize.
    virtual void SetTabletBanners(bool on) = 0;
    virtual void SetSmartBanners(bool on) = 0;
    // Whether ads may be chosen by what is known of the player: only with the player's consent.
    virtual void SetPersonalised(bool on) = 0;
    virtual bool Personalised() const = 0;

    // A listener stays set until replaced; null unsubscribes. Unsubscribing waits for an
    // event that is being delivered on another thread, so the listener may go right after.
    virtual void SetInitializationListener(AdInitializationListener* listener) = 0;
    virtual void SetBannerListener(BannerAdListener* listener) = 0;
    virtual void SetInterstitialListener(InterstitialAdListener* listener) = 0;
    virtual void SetRewardedVideoListener(RewardedVideoAdListener* listener) = 0;

    virtual void Initialize(const std::string& appKey, AdType types) = 0;
    virtual bool IsInitialized() const = 0;
    [[nodiscard]] virtual bool IsLoaded(AdType type) const = 0;

    // Each returns whether the ad is now on screen; a refusal is also its show-failed event.
    virtual bool ShowBannerBottom() = 0;
    virtual bool ShowInterstitial() = 0;
    virtual bool ShowRewardedVideo() = 0;
    virtual void HideBanner() = 0;

    // The ad service of this run (null when none is set up).
    static AdService* Current() { return current_; }
    static void Attach(AdService* service) { current_ = service; }

private:
    static inline AdService* current_ = nullptr;
};

}  // namespace vorna
