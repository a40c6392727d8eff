# One puzzle level from a fresh profile, entered from the modes panel: three tiles opened
# (free, 2 and 3 coins), then the right answer pays the puzzle reward and raises the level.
pref-int Complete_Tutorial 1
load Main_menu
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickPuzzleMode
wait 2
expect scene == Game_Puzzle
expect PlayerStats.money == 20
expect text Canvas/TopBar/LevelCountObj/LevelCount == 1
# taps while the question comes in open nothing
press HexManager.OpenHex
expect Params.isFirstCell == true
wait 3.6
tap Canvas/Game/Photo/Window/Hex_5
expect PlayerStats.money == 20
expect active Canvas/Game/Photo/Window/Hex_5 == false
expect text Canvas/Game/Photo/Window/Hex_0/Price == 2
tap Canvas/Game/Photo/Window/Hex_6
expect PlayerStats.money == 18
expect pref Money == 18
tap Canvas/Game/Photo/Window/Hex_9
expect PlayerStats.money == 15
expect text Canvas/Game/Photo/Window/Hex_0/Price == 4
expect active Canvas/Game/Photo/Window/Hex_0 == true
set Params.correctPuzzleAnswer 2
press AnswerPuzzleManager.ChooseAnswer(2)
expect Params.guess == true
expect active Canvas/Game/Photo/Window/Hex_0 == false
# back while the answer is revealed does nothing
key back
frames 1
expect scene == Game_Puzzle
wait 2.1
expect active GameOverCanvas/GameOver/Screen == true
expect pref CurrentPuzzleLevel == 2
expect Params.levelPuzzleCount == 2
expect Params.isFirstCell == true
wait 3
expect PlayerStats.money == 23
expect pref Money == 23
