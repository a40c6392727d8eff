# Levels screen: page indicator, the arrows, buying the fourth card, the card controls,
# and the back key.
load Levels
expect sprite Canvas/Dots/circle_1 == images/icons/circle_orange
expect sprite Canvas/Dots/circle_4 == images/icons/circle_white
expect active Canvas/Pages/List/Entry_4/unlockBtn4 == true
expect active Canvas/Pages/List/Entry_4/playBtn4 == false
expect active Canvas/Pages/List/Entry_4/ratingBtn4 == false
# no arrow leads off the first page; only the neighbour's card is hidden beside them
expect active Canvas/Previous == false
expect active Canvas/Next == true

# the arrows move one page at a time and the list settles exactly on it
press ScrollRect.NextPage
wait 1
expect sprite Canvas/Dots/circle_2 == images/icons/circle_orange
expect sprite Canvas/Dots/circle_1 == images/icons/circle_white
press ScrollRect.NextPage
press ScrollRect.NextPage
wait 1
expect sprite Canvas/Dots/circle_4 == images/icons/circle_orange
press ScrollRect.PreviousPage
wait 1
expect sprite Canvas/Dots/circle_3 == images/icons/circle_orange
expect active Canvas/Previous == true
expect active Canvas/Next == true
expect sprite Canvas/Dots/circle_4 == images/icons/circle_white
# the list's own operations put it on the fourth and third pages at once
call Logic LevelManager.NextLevel
frames 1
expect sprite Canvas/Dots/circle_4 == images/icons/circle_orange
call Logic LevelManager.PreviousLevel
frames 1
expect sprite Canvas/Dots/circle_3 == images/icons/circle_orange

# 59 coins are not enough; the popup stays and nothing changes
call Logic LevelManager.NextLevel
set PlayerStats.money 59
press LevelManager.ShowUnlockPopup
wait 0.5
expect active Popups/UnlockPopup == true
frames 1
expect text Popups/UnlockPopup/Panel/Balance/Amount == 59
press LevelManager.UnlockLevel_4
expect sounds contains NoMoney
expect active Popups/UnlockPopup == true
expect PlayerStats.money == 59
expect pref UnlockLevel_4 == (absent)
press LevelManager.CloseUnlockPopup
expect active Popups/UnlockPopup == false
# back closes the popup and stays on the screen
press LevelManager.ShowUnlockPopup
key back
frames 1
expect active Popups/UnlockPopup == false
expect scene == Levels

# 60 coins buy it: the play control and the badge replace the unlock control
set PlayerStats.money 60
press LevelManager.ShowUnlockPopup
wait 0.5
press LevelManager.UnlockLevel_4
expect active Popups/UnlockPopup == false
expect active Popups/CompletePopup == true
expect pref UnlockLevel_4 == 1
expect pref Money == 0
expect active Canvas/Pages/List/Entry_4/unlockBtn4 == false
expect active Canvas/Pages/List/Entry_4/playBtn4 == true
expect active Canvas/Pages/List/Entry_4/ratingBtn4 == true
tap Popups/CompletePopup/Panel/Ok
expect active Popups/CompletePopup == false
press LevelSelect.OpenBrandMode
wait 2
expect scene == Brands

# still bought on the next visit
load Levels
expect active Canvas/Pages/List/Entry_4/playBtn4 == true
expect active Canvas/Pages/List/Entry_4/unlockBtn4 == false

# the arrows go on from where the list's own operations put it; none leads off the last page
call Logic LevelManager.NextLevel
press ScrollRect.NextPage
press ScrollRect.NextPage
wait 1
expect sprite Canvas/Dots/circle_6 == images/icons/circle_orange
expect active Canvas/Next == false
expect active Canvas/Previous == true

# the cards of the first and third pages
call Logic LevelManager.PreviousLevel
press LevelSelect.ClickPuzzleMode
wait 2
expect scene == Game_Puzzle
load Levels

# back on the bare screen and the home control both lead to the menu
key back
frames 2
expect scene == Main_menu
load Levels
press LevelManager.BackToMainMenu
frames 1
expect scene == Main_menu
load Levels
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game
