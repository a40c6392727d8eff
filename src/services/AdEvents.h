// What the advertising controller hears from the ad service. Every event is one line in the
// log, except a finished video: its report and its reward are handed to the main thread,
// because that event may arrive on another thread and shared state is the main thread's.
#pragma once

#include <functional>

#include "engine/platform/AdService.h"

namespace vorna {

class AdEvents final : public AdInitializationListener,
                       public BannerAdListener,
                       public InterstitialAdListener,
                       public RewardedVideoAdListener {
public:
    // `rewardDispatch` runs on the main thread at the frame after a finished video.
    explicit AdEvents(std::function<void()> rewardDispatch) : rewardDispatch_(std::move(rewardDispatch)) {}

    void OnInitializationFinished() override;

    void OnBannerLoaded() override;
    void OnBannerFailedToLoad() override;
    void OnBannerShown() override;
    void OnBannerShowFailed() override;
    void OnBannerClicked() override;
    void OnBannerExpired() override;

    void OnInterstitialLoaded() override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShown() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialClosed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialExpired() override;

    void OnRewardedVideoLoaded() override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoFinished() override;
    void OnRewardedVideoClicked() override;
    void OnRewardedVideoExpired() override;

private:
    const std::function<void()> rewardDispatch_;
};

}  // namespace vorna
