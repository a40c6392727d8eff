#args: --assets @FIXTURES@/four_answer:@ASSETS@
# One level of the mask quiz from a fresh profile, entered through level selection: the window
# opens and a right answer is given; the next level is widened once for a coin and answered wrong.
# Up to id 4 every question offers cars 1 to 4; seed 1 fixes their order.
pref-int Complete_Tutorial 1
load Main_menu
set Params.maxCountCars 4
pref-int CurrentMode 5
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game_Mask
expect Params.levelMode == 5
expect text Canvas/TopBar/Coins/Amount == 20
expect Params.correctMaskAnswer == 3
expect text Canvas/Game/Answer_4/Name == "Test Wagon With A Really Quite Long Name (Mk IV)"
expect sprite Canvas/Game/Card/Frame/Window/Photo == images/level_1/4
expect Params.car_index_1 == 4
expect Params.car_index_2 == 0
# taps during the first 3 s are not taken
press AnswerMaskManager.ChooseCar(3)
expect Params.guess == false
wait 3
press AnswerMaskManager.ChooseCar(3)
expect Params.guess == true
expect text Canvas/Game/Banner/Text == "✔ CORRECT"
key back
frames 2
expect scene == Game_Mask
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == true
wait 1.2
expect pref Money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)

# --- the next level in the same mode, answered wrong
pref-int CurrentMode 5
press GameOver.Continue
frames 2
expect scene == Game_Mask
wait 5
press MaskController.SetMaskSize
expect pref Money == 23
expect sounds contains Coin
app pause
app resume
wait 1
expect text Canvas/TopBar/Coins/Amount == 23
expect Params.correctMaskAnswer != 3
press AnswerMaskManager.ChooseCar(3)
expect Params.guess == false
expect text Canvas/Game/Banner/Text == "✘ WRONG"
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == true
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentMode == 5
expect pref Money == 23
press GameOver.RestartGame
frames 2
expect scene == Game_Mask
