#args: --assets @FIXTURES@/comparison:@ASSETS@
# A new player's first minutes: consent, the menu, a comparison level won, the next level
# lost and replayed from the same mode, and back to the menu.
expect scene == Loader
expect pref gdpr_accept == (absent)
press LoderSceneManager.Accept
frames 2
expect scene == Main_menu
expect pref gdpr_accept == 1
expect pref gdpr_on == 1
expect text Canvas/Menu/Modes/Sheet/Single/Detail == "LEVEL 1"
expect text Canvas/Menu/Modes/Sheet/Duel/Detail == "WIN 0"
expect text Canvas/Menu/Home/Version contains "v "
expect sounds contains Music_1
# the first-run tutorial comes up after 3 s and is closed for good
wait 3.2
expect active Popups/TutorialPopup == true
press TutorialManager.CloseTutorial
expect pref Complete_Tutorial == 1
wait 0.5

# single player: a new player's first level is always the power comparison
set Params.maxCountCars 1
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game
expect Params.levelMode == 1
expect pref CurrentMode == 1
expect text Canvas/TopBar/LevelCount == 1
wait 4
press AnswerManager.ChooseCar_1
wait 8
expect pref Money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)

# continue: the next level
press GameOver.Continue
frames 2
expect scene == Game
expect Params.levelCount == 2
expect text Canvas/TopBar/LevelCount == 2
expect pref CurrentMode == 1
wait 4
press AnswerManager.ChooseCar_2
wait 8
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentLevel == 2
expect pref CurrentMode == 1

# restart keeps the mode and the level; then back to the menu
press GameOver.RestartGame
frames 2
expect Params.levelMode == 1
expect Params.levelCount == 2
key back
frames 2
expect scene == Main_menu
expect text Canvas/Menu/Modes/Sheet/Single/Detail == "LEVEL 2"
expect pref Money == 24
expect active Popups/TutorialPopup == false
wait 4
expect active Popups/TutorialPopup == false
dump
