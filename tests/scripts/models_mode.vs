#args: --assets @FIXTURES@/four_answer:@ASSETS@
# One level of the models quiz from a fresh profile, entered through level selection: a right
# answer, then the next level answered wrong and restarted in the same mode.
# With cars below id 5 only, every question shows cars 1 to 4; seed 1 fixes their order.
pref-int Complete_Tutorial 1
load Main_menu
set Params.maxCountCars 5
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
# the menu draws from the random source too (the account's name); the level starts from seed 1
seed 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game_Models
expect Params.levelMode == 3
expect text Canvas/TopBar/LevelCountObj/LevelCount == 1
expect Params.correctModelAnswer == 1
expect text Canvas/ModelName/Text == Coupe
expect sprite Canvas/Game/Car_2/Photo == images/level_1/2
# taps while the question comes in are not taken
press AnswerModelsManager.ChooseCar(1)
expect Params.guess == false
wait 3.5
# the report control opens the report pop-up; back closes it and the question stays
press GameModelsManager.ReportMistake
expect active ReportCanvas/ReportPopup == true
key back
expect active ReportCanvas/ReportPopup == false
expect scene == Game_Models
press AnswerModelsManager.ChooseCar(1)
expect Params.guess == true
expect text Canvas/Game/Banner/Text == "✔ CORRECT"
# back while the answer is revealed does nothing
key back
frames 2
expect scene == Game_Models
wait 0.6
expect state Canvas/Game == Models_Car2
wait 2.5
expect active GameOverCanvas/GameOver/Screen == true
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == true
wait 1.2
expect pref Money == 24
expect PlayerStats.money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)

# --- the next level, in the same mode, answered wrong
pref-int CurrentMode 3
press GameOver.Continue
frames 2
expect scene == Game_Models
expect text Canvas/TopBar/LevelCountObj/LevelCount == 2
wait 3.5
expect Params.correctModelAnswer != 0
press AnswerModelsManager.ChooseCar(0)
expect Params.guess == false
expect text Canvas/Game/Banner/Text == "✘ WRONG"
wait 3.1
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == true
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == false
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentMode == 3
expect pref CurrentLevel == 2
expect pref Money == 24
press GameOver.RestartGame
frames 2
expect scene == Game_Models
expect Params.levelMode == 3
