# The shop's free coins: the rewarded card counts fifteen seconds down on the game's clock,
# then 25 coins are paid, saved and shown. The banner stays at the bottom meanwhile.
pref-int gdpr_accept 1
pref-int Complete_Tutorial 1
pref-int Money 100
load Main_menu
frames 2
expect active Ads/Banner/Panel == true
press MenuManager.OpenShop
wait 0.4
press MenuManager.ShowRewardedAds
expect Params.adsPlacement == 3
expect active Ads/Rewarded/Panel == true
expect text Ads/Rewarded/Panel/Card/Ring/Inner/Seconds == 15
wait 7
expect text Ads/Rewarded/Panel/Card/Ring/Inner/Seconds == 8
expect PlayerStats.money == 100
wait 8
expect active Ads/Rewarded/Panel == false
# the reward lands at the next frame
frames 1
expect PlayerStats.money == 125
expect pref Money == 125
expect Params.adsPlacement == 0
expect active Popups/RewardPopup == true
expect text Popups/RewardPopup/Panel/Amount == 25
expect log contains "RewardedVideo shown"
expect active Ads/Banner/Panel == true
