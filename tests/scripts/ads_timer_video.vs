# The refill wait's video: closed early it gives nothing and the wait goes on; watched to its
# end it opens the continue window, and continuing refills the tank.
pref-int gdpr_accept 1
pref-int Fuel 0
load Timer
frames 1
press TimerCount.ShowRewardedAds
expect Params.adsPlacement == 1
expect active Ads/Rewarded/Panel == true
wait 5
press HouseAdRewarded.Close
expect active Ads/Rewarded/Panel == false
wait 11
expect active Popups/ContinueWindow == false
expect Params.adsPlacement == 1
expect scene == Timer
expect log contains "RewardedVideo closed"
# the second one, watched to its end
press TimerCount.ShowRewardedAds
expect active Ads/Rewarded/Panel == true
wait 15
frames 1
expect active Popups/ContinueWindow == true
expect pref Fuel == 0
expect Params.adsPlacement == 0
wait 0.5
press TimerCount.LoadMainMenu
frames 2
expect scene == Main_menu
expect pref Fuel == 15
