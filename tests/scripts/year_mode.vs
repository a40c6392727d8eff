#args: --assets @FIXTURES@/four_answer:@ASSETS@
# One level of the year quiz from a fresh profile, entered through level selection: a right
# answer, then the next level answered wrong. Below id 2 only car 1 (of 2019) can be asked.
pref-int Complete_Tutorial 1
load Main_menu
set Params.maxCountCars 2
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
# the menu draws from the random source too (the account's name); the level starts from seed 1
seed 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game_Year
expect Params.levelMode == 7
expect text Canvas/Game/Card/Name == "Test Roadster"
expect sprite Canvas/Game/Card/Photo == images/level_1/1
expect Params.car_index_1 == 1
expect Params.correctYearAnswer == 3
expect text Canvas/Game/Year_3/Text == 2019
# 2019 + 4 .. 7 would be after 2020: that year is made 2016 instead
expect text Canvas/Game/Year_4/Text == 2016
# taps during the first 4 s are not taken
press AnswerYearManager.ChooseAnswer(3)
expect Params.guess == false
wait 4
press AnswerYearManager.ChooseAnswer(3)
expect Params.guess == true
expect text Canvas/Game/Banner/Text == "✔ CORRECT"
key back
frames 2
expect scene == Game_Year
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == true
wait 1.2
expect pref Money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)

# --- the next level in the same mode, answered wrong
pref-int CurrentMode 7
press GameOver.Continue
frames 2
expect scene == Game_Year
expect text Canvas/TopBar/LevelCountObj/LevelCount == 2
wait 4
expect Params.correctYearAnswer == 4
press AnswerYearManager.ChooseAnswer(1)
expect Params.guess == false
expect text Canvas/Game/Banner/Text == "✘ WRONG"
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == true
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentMode == 7
expect pref Money == 24
press GameOver.RestartGame
frames 2
expect scene == Game_Year
