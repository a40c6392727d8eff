# Main menu: every control through hit-testing, the sheets and popups it opens and closes,
# and what the back key closes.
pref-int Complete_Tutorial 1
pref-int CurrentLevel 5
pref-int CurrentDuelLevel 3
pref-int SoundOff 1
load Main_menu
wait 1
expect text Canvas/Menu/Modes/Sheet/Single/Detail == "LEVEL 5"
expect text Canvas/Menu/Modes/Sheet/Puzzle/Detail == "LEVEL 1"
expect text Canvas/Menu/Modes/Sheet/Logos/Detail == "LEVEL 1"
expect text Canvas/Menu/Modes/Sheet/Duel/Detail == "WIN 3"
expect text Canvas/Menu/Home/Version contains "v "
expect state Canvas/Menu == menu

# --- modes sheet: its close control and the back key both put it away
press MenuManager.ShowModes
wait 0.5
expect state Canvas/Menu == modes-shown
press MenuManager.CloseModes
wait 0.5
expect state Canvas/Menu == menu
press MenuManager.ShowModes
wait 0.5
key back
wait 0.5
expect state Canvas/Menu == menu
# on the bare menu the back key does nothing
key back
frames 2
expect scene == Main_menu
expect state Canvas/Menu == menu

# --- settings sheet: sound switch and links
press MenuManager.ShowSettings
wait 0.5
expect state Canvas/Menu == settings-shown
# the stored switch shows at start
expect active Canvas/Menu/Settings/Sheet/SoundRow/SoundOn == false
expect active Canvas/Menu/Settings/Sheet/SoundRow/SoundOff == true
press MenuManager.SoundON
expect pref SoundOff == (absent)
expect active Canvas/Menu/Settings/Sheet/SoundRow/SoundOn == true
expect active Canvas/Menu/Settings/Sheet/SoundRow/SoundOff == false
press MenuManager.SoundOFF
expect pref SoundOff == 1
expect active Canvas/Menu/Settings/Sheet/SoundRow/SoundOff == true
press MenuManager.SoundON
expect pref SoundOff == (absent)
press MenuManager.RateUs
expect log contains "Opening https://vorna.example/store"
press MenuManager.OpenPrivacy
expect log contains "Opening https://vorna.example/privacy"
press MenuManager.SendMail
expect log contains "Opening mailto:support@vorna.example?subject=Vorna"
press MenuManager.OpenFacebook
expect log contains "Opening https://vorna.example/social"
press MenuManager.OpenDiscord
expect log contains "Opening https://vorna.example/chat"
press MenuManager.RestoreIAP
frames 2
expect active Popups/RestoredPopup == true
expect log contains "RestorePurchases continuing: True."
press PurchaserManager.CloseRestoreCompleted
expect active Popups/RestoredPopup == false
expect state Canvas/Menu == settings-shown

# about pops up over the settings; back closes it and leaves the settings open
press MenuManager.ShowAboutInfo
wait 0.5
expect active Popups/AboutPopup == true
expect state Popups/AboutPopup == idle
tap Popups/AboutPopup/Panel/Contact
expect log contains "Opening mailto:"
press MenuManager.CloseAboutInfo
expect active Popups/AboutPopup == false
press MenuManager.ShowAboutInfo
key back
frames 1
expect active Popups/AboutPopup == false
expect state Canvas/Menu == settings-shown

# reset progress asks first: no, and back, keep everything
press Animator.SetTrigger(show)
wait 0.5
expect state Popups/ResetPopup == open
press Animator.SetTrigger(hide)
frames 2
expect state Popups/ResetPopup == hidden
press Animator.SetTrigger(show)
wait 0.5
key back
frames 2
expect state Popups/ResetPopup == hidden
expect state Canvas/Menu == settings-shown
expect pref CurrentLevel == 5
# yes deletes every key and opens the menu afresh, back at level 1
press Animator.SetTrigger(show)
wait 0.5
press MenuManager.DeletePrefs
expect pref CurrentLevel == (absent)
expect pref Complete_Tutorial == (absent)
wait 1.5
expect scene == Main_menu
expect state Canvas/Menu == menu
expect text Canvas/Menu/Modes/Sheet/Single/Detail == "LEVEL 1"
expect text Canvas/Menu/Modes/Sheet/Duel/Detail == "WIN 0"

# --- tutorial: after a reset it comes back 3 s into the menu and keeps the menu behind it
wait 2.5
expect active Popups/TutorialPopup == true
press MenuManager.ShowSettings
expect state Canvas/Menu == menu
press TutorialManager.CloseTutorial
expect active Popups/TutorialPopup == false
expect pref Complete_Tutorial == 1
call Logic TutorialManager.ShowTutorPopup
key back
frames 1
expect active Popups/TutorialPopup == false
load Main_menu
wait 4
expect active Popups/TutorialPopup == false

# --- shop: its no-ads row asks the store; a cancelled sheet leaves the shop as it was
press MenuManager.OpenShop
wait 0.5
expect active Popups/ShopPopup == true
expect active Popups/ShopPopup/Panel/NotMoney == false
tap Popups/ShopPopup/Panel/NoAdsRow
expect active LocalStoreSheet/Sheet == true
key back
frames 1
expect active LocalStoreSheet/Sheet == false
expect active Popups/ShopPopup/Loader == false
expect active Popups/ShopPopup == true
expect pref noads == (absent)
press MenuManager.CloseShop
press MenuManager.ShowNoAdsPopup
expect active Popups/NoAdsPopup == true
press MenuManager.CloseNoAdsPopup
expect active Popups/NoAdsPopup == false
press MenuManager.OpenShop
key back
frames 1
expect active Popups/ShopPopup == false
press MenuManager.OpenShop
press MenuManager.CloseShop
expect active Popups/ShopPopup == false
press MenuManager.ShowNoAdsPopup
expect active Popups/NoAdsPopup == true
key back
frames 1
expect active Popups/NoAdsPopup == false

# --- popups the game opens itself
call Logic MenuManager.ShowInternetConnection
expect active Popups/InternetPopup == true
tap Popups/InternetPopup/Panel/Ok
expect active Popups/InternetPopup == false
call Logic MenuManager.ShowInternetConnection
key back
frames 1
expect active Popups/InternetPopup == false
call Logic MenuManager.ShowAdsReward
wait 0.5
expect active Popups/RewardPopup == true
expect text Popups/RewardPopup/Panel/Amount == 25
expect sounds contains Purchase
# the reward waits for its own control
key back
frames 1
expect active Popups/RewardPopup == true
tap Popups/RewardPopup/Panel/Collect
expect active Popups/RewardPopup == false

# --- the collection; services this build does not have leave the player on the menu
press MenuManager.ShowCollection
frames 2
expect scene == Collection
load Main_menu
# the game's own board, once the menu start's login is answered; back closes it
network
press MenuManager.ShowLeaderBoard
network
expect active Popups/LeaderboardPopup == true
expect text Popups/LeaderboardPopup/Panel/Viewport/List/Row1/Rank == 1
key back
frames 1
expect active Popups/LeaderboardPopup == false

# --- mode entries
press MenuManager.ShowModes
wait 0.5
press LevelSelect.ClickPuzzleMode
wait 2
expect scene == Game_Puzzle
load Main_menu
press MenuManager.ShowModes
wait 0.5
press LevelSelect.ClickLogosMode
wait 2
expect scene == Game_Logos
load Main_menu
press MenuManager.ShowModes
wait 0.5
press LevelSelect.ClickDuelMode
wait 2
expect scene == Game_PvP
key back
frames 2
expect scene == Main_menu
press MenuManager.ShowModes
wait 0.5
press LevelSelect.OpenBrandMode
wait 2
expect scene == Brands
load Main_menu
press MenuManager.ShowModes
wait 0.5
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect pref CurrentMode != (absent)
load Main_menu
# the hardcore entry stored the mode it drew, which the ladder would replay; a new player's
# ladder without one starts with the power comparison
pref-delete CurrentMode
press MenuManager.ShowModes
wait 0.5
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game
expect Params.isHardcoreMode == false
expect pref CurrentMode == 1
