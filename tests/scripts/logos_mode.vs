# One logos level from a fresh profile, entered from the modes panel: eight right answers
# pay the logos reward and raise the stored logos level. The right slot is set for each
# question so the script does not depend on the draw.
pref-int Complete_Tutorial 1
load Main_menu
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickLogosMode
wait 2
expect scene == Game_Logos
expect PlayerStats.money == 20
expect text Canvas/TopBar/LevelCountObj/LevelCount == 1
# question 1
expect text Canvas/TopBar/QuestionCount/Text == 1/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 2
expect text Canvas/TopBar/QuestionCount/Text == 2/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 3
expect text Canvas/TopBar/QuestionCount/Text == 3/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
# back while the answer is revealed does nothing
key back
frames 1
expect scene == Game_Logos
expect Params.guess == true
wait 2.05
# question 4
expect text Canvas/TopBar/QuestionCount/Text == 4/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 5
expect text Canvas/TopBar/QuestionCount/Text == 5/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 6
expect text Canvas/TopBar/QuestionCount/Text == 6/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 7
expect text Canvas/TopBar/QuestionCount/Text == 7/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
expect Params.guess == true
wait 2.05
# question 8
expect text Canvas/TopBar/QuestionCount/Text == 8/8
wait 3.1
set Params.correctLogoAnswer 0
press AnswerLogosManager.ChooseAnswer(0)
wait 2.1
expect active GameOverCanvas/GameOver/Screen == true
expect pref CurrentLogosLevel == 2
expect Params.levelLogosCount == 2
expect Params.currentLogosQuestion == 1
wait 3
expect PlayerStats.money == 30
expect pref Money == 30
