# Buying the ad-free version takes the banner down at once and for good; rewarded videos
# stay available.
pref-int gdpr_accept 1
pref-int Complete_Tutorial 1
load Main_menu
frames 2
expect active Ads/Banner/Panel == true
press MenuManager.OpenShop
wait 0.4
press PurchaserManager.BuyNoAds
expect active LocalStoreSheet/Sheet == true
press LocalStore.Confirm
frames 2
expect pref noads == 1
expect active Ads/Banner/Panel == false
press IAPmanager.ClosePopups
# the way back from a level asks for the banner again: still none, in any scene
call Ads AppodealManager.ShowBannerBottom
load Levels
frames 2
expect active Ads/Banner/Panel == false
load Main_menu
frames 2
expect active Ads/Banner/Panel == false
press MenuManager.OpenShop
wait 0.4
press MenuManager.ShowRewardedAds
expect active Ads/Rewarded/Panel == true
