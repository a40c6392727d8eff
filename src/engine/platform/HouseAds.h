// House ads: the ad service of this build, with no network behind it. The game draws its own
// cards (a bottom banner, a full-screen card between levels, a rewarded "video" that runs
// kVideoSeconds on the frame clock); this class keeps what is on screen and raises the events
// a network would, the finished video's from a thread of its own, as networks do.
#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/AdService.h"

namespace vorna {

class HouseAds : public AdService {
public:
    static constexpr double kVideoSeconds = 15;

    HouseAds();
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // The service of this run, if the service of this run is house ads.
    static HouseAds* Active();

    std::string Name() const override { return "HouseAds"; }
    void SetTabletBanners(bool on) override { tabletBanners_ = on; }
    void SetSmartBanners(bool on) override { smartBanners_ = on; }
    void SetPersonalised(bool on) override { personalised_ = on; }
    bool Personalised() const override { return personalised_; }

    void SetInitializationListener(AdInitializationListener* listener) override { init_ = listener; }
    void SetBannerListener(BannerAdListener* listener) override { banner_ = listener; }
    void SetInterstitialListener(InterstitialAdListener* listener) override { interstitial_ = listener; }
    void SetRewardedVideoListener(RewardedVideoAdListener* listener) override;

    // Nothing to fetch, but as with a network every ad is ready only from the next frame on.
    void Initialize(const std::string& appKey, AdType types) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoaded(AdType type) const override;

    bool ShowBannerBottom() override;
    bool ShowInterstitial() override;
    bool ShowRewardedVideo() override;
    void HideBanner() override;

    // The video plays while frames run, on the same clock as everything else.
    void Advance(double seconds);
    // Waits until a finished event being delivered on its own thread has been delivered
    // (headless runs, so its reward lands on the very next frame).
    void AwaitDelivery();

    // What the cards draw, and their controls.
    bool BannerVisible() const { return bannerVisible_; }
    bool InterstitialOpen() const { return interstitialOpen_; }
    bool RewardedVideoOpen() const { return rewardedOpen_; }
    double RewardedSecondsLeft() const { return rewardedLeft_; }
    // Counts of ads shown in this run; a card picks its picture by them.
    int BannersShown() const { return bannersShown_; }
    int InterstitialsShown() const { return interstitialsShown_; }
    void CloseInterstitial();
    // Before the end: no reward.
    void CloseRewardedVideo();

    bool TabletBanners() const { return tabletBanners_; }
    bool SmartBanners() const { return smartBanners_; }

private:
    // Runs `action` at the next frame, unless this service is gone by then.
    template <class F>
    void Later(F action);
    void Load(AdType type);
    void RaiseFinishedElsewhere();

    bool tabletBanners_ = true, smartBanners_ = true, personalised_ = false;
    bool initialized_ = false;
    AdType types_{};
    bool bannerLoaded_ = false, interstitialLoaded_ = false, rewardedLoaded_ = false;
    bool bannerWanted_ = false, bannerVisible_ = false;
    bool interstitialOpen_ = false, rewardedOpen_ = false;
    double rewardedLeft_ = 0;
    int bannersShown_ = 0, interstitialsShown_ = 0;

    AdInitializationListener* init_ = nullptr;
    BannerAdListener* banner_ = nullptr;
    InterstitialAdListener* interstitial_ = nullptr;
    // Read by the delivering thread under the lock; written only under it.
    std::mutex rewardedMutex_;
    RewardedVideoAdListener* rewarded_ = nullptr;
    std::thread delivery_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorna
