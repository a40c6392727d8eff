#include "services/AdEvents.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Analytics.h"

namespace vorna {

void AdEvents::OnInitializationFinished() { Log::Info("Initialization Finished"); }

void AdEvents::OnBannerLoaded() { Log::Info("Banner loaded"); }
void AdEvents::OnBannerFailedToLoad() { Log::Info("Banner failed to load"); }
void AdEvents::OnBannerShown() { Log::Info("Banner shown"); }
void AdEvents::OnBannerShowFailed() { Log::Info("Banner show failed"); }
void AdEvents::OnBannerClicked() { Log::Info("Banner clicked"); }
void AdEvents::OnBannerExpired() { Log::Info("Banner expired"); }

void AdEvents::OnInterstitialLoaded() { Log::Info("Interstitial loaded"); }
void AdEvents::OnInterstitialFailedToLoad() { Log::Info("Interstitial failed to load"); }
void AdEvents::OnInterstitialShown() { Log::Info("Interstitial shown"); }
void AdEvents::OnInterstitialShowFailed() { Log::Info("Interstitial show failed"); }
void AdEvents::OnInterstitialClosed() { Log::Info("Interstitial closed"); }
void AdEvents::OnInterstitialClicked() { Log::Info("Interstitial clicked"); }
void AdEvents::OnInterstitialExpired() { Log::Info("Interstitial expired"); }

void AdEvents::OnRewardedVideoLoaded() { Log::Info("RewardedVideo loaded"); }
void AdEvents::OnRewardedVideoFailedToLoad() { Log::Info("RewardedVideo failed to load"); }
void AdEvents::OnRewardedVideoShown() { Log::Info("RewardedVideo shown"); }
void AdEvents::OnRewardedVideoShowFailed() { Log::Info("RewardedVideo show failed"); }
void AdEvents::OnRewardedVideoClosed(bool /*finished*/) { Log::Info("RewardedVideo closed"); }
void AdEvents::OnRewardedVideoClicked() { Log::Info("RewardedVideo clicked"); }
void AdEvents::OnRewardedVideoExpired() { Log::Info("RewardedVideo expired"); }

// Possibly on the service's own thread, so it touches nothing but the main-thread queue: the
// report goes first in the queued action, as the analytics side reads the player's consent
// from the preferences, which belong to the main thread.
void AdEvents::OnRewardedVideoFinished() {
    MainThreadQueue::Post([dispatch = rewardDispatch_] {
        Analytics::Report("REW ADS Watched");
        dispatch();
    });
}

}  // namespace vorna
