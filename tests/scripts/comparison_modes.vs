#args: --assets @FIXTURES@/comparison:@ASSETS@
# One level of each comparison mode from a fresh profile, entered through level selection.
# The fixture tables hold two or three cars, so each draw has one possible pair.
load Game
expect Params.levelMode == 0

# --- mode 1, right answer: with one car allowed the pair is always car 1 against car 2
set Params.maxCountCars 1
call Logic LevelSelect.ClickSingleMode
frames 2
expect scene == Game
expect pref CurrentMode == 1
expect text Canvas/Game/Card_1/Name == "Test Roadster"
expect text Canvas/Game/Card_2/Name == "Test Coupe"
expect text Canvas/Game/Card_1/Year == 1990
expect sprite Canvas/Game/Card_1/Photo == images/level_1/1
# taps during the first 4 s are not taken
press AnswerManager.ChooseCar_2
expect active Canvas/Game/Card_1/ValuePanel == false
wait 4
press AnswerManager.ChooseCar_1
expect Params.guess == true
expect sounds contains Choose
# a second tap after the first is never taken
press AnswerManager.ChooseCar_2
expect Params.guess == true
wait 3
expect text Canvas/Game/Card_1/ValuePanel/Count == 300
expect text Canvas/Game/Banner/Text == "✔ CORRECT"
wait 4
expect active GameOverCanvas/GameOver/Screen == true
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == true
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == false
expect pref Money == 24
expect PlayerStats.money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)
expect text GameOverCanvas/GameOver/Screen/Panel/Level/Number == 1

# --- mode 2, wrong answer: seed 1 puts lap 7:00 left and 8:05 right; the right one is slower
seed 1
set Params.maxCountCars_2 3
pref-int CurrentMode 2
call Logic LevelSelect.SelectLevel
frames 2
expect Params.levelMode == 2
expect text Canvas/Game/Card_1/Value == 700
expect text Canvas/Question contains RBURGRING
expect text Canvas/Game/Card_1/ValuePanel/Unit == "M : S"
expect sprite Canvas/Game/Card_2/Photo == images/level_2/2
wait 4
press AnswerManager.ChooseCar_2
expect Params.guess == false
wait 3
expect text Canvas/Game/Card_1/ValuePanel/Count == 7:00
expect text Canvas/Game/Banner/Text == "✘ WRONG"
wait 4
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == true
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == false
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentLevel == 2
expect pref CurrentMode == 2
expect pref Money == 24

# --- the restart replays the same mode; mode 4, right answer: 4.2 s beats 4.5 s
set Params.maxCountCars_4 1
pref-int CurrentMode 4
press GameOver.RestartGame
frames 2
expect Params.levelMode == 4
expect text Canvas/Game/Card_1/ValuePanel/Unit == SEC
wait 4
press AnswerManager.ChooseCar_1
wait 3
expect text Canvas/Game/Card_1/ValuePanel/Count == 4.2
expect text Canvas/Game/Card_2/ValuePanel/Count == 4.5
wait 4
expect pref Money == 28
expect pref CurrentLevel == 3
press GameOver.Exit
frames 2
