# A first duel from the menu against the local responder: six rounds answered right at
# "10", the result, the 25-coin reward and the win counted with the result. Run by duel_tests, which
# starts the responder and passes --settings and --scene Main_menu.
press MenuManager.ShowModes
wait 1
# the menu draws from the random source too (the account's name); the duel starts from seed 1
seed 1
press LevelSelect.ClickDuelMode
wait 13.95
expect Params.currentPvPRound == 1
expect Params.correctPvpAnswer == 4
press PvPAnswerManager.ChooseAnswerHp(4)
wait 8.95
expect Params.currentPvPRound == 2
expect Params.correctPvpAnswer == 4
press PvPAnswerManager.ChooseAnswerHp(4)
wait 10.00
expect Params.currentPvPRound == 3
expect Params.correctPvpAnswer == 2
press PvPAnswerManager.ChooseAnswerHp(2)
wait 10.00
expect Params.currentPvPRound == 4
expect Params.correctPvpAnswer == 2
press PvPAnswerManager.ChooseAnswerHp(2)
wait 9.95
expect Params.currentPvPRound == 5
expect Params.correctPvpAnswer == 3
press PvPAnswerManager.ChooseAnswerHp(3)
wait 10.00
expect Params.currentPvPRound == 6
expect Params.correctPvpAnswer == 2
press PvPAnswerManager.ChooseAnswerHp(2)

# the last answer; the result follows 3 s after the opponent's
expect Params.pvpPlayerScore == 140
wait 1.3
expect active Canvas/Result == false
wait 5.2
expect active Canvas/Result == true
expect active Canvas/Result/Panel/WinText == true
expect active Canvas/Result/Panel/Next == true
expect active Canvas/Result/Panel/Back == false
expect active Canvas/Result/Panel/Rematch == false
expect text Canvas/Result/Panel/Player/Score == 140
expect text Canvas/Result/Panel/Bot/Score == 40
expect Params.levelDuelCount == 1
expect pref CurrentDuelLevel == 1
expect pref Money == 45
press PvPResulManager.ShowReward
expect active Canvas/Reward == true
expect active Canvas/Result == false
expect PlayerStats.money == 45
expect pref Money == 45
expect sounds contains Purchase
wait 1.2
# home: the opponent is forgotten
expect pref PvPBotId != (absent)
press PvPController.BackToMainMenu
frames 2
expect scene == Main_menu
expect pref PvPBotId == (absent)
expect text Canvas/Menu/Modes/Sheet/Duel/Detail == "WIN 1"
