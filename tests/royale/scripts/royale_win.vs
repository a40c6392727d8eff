# A whole royale from the menu against the local responder: every round answered right,
# first place and the 400-coin pool in the wallet the moment round 20 is answered. Run by
# royale_tests, which starts the responder and passes --settings and --scene Main_menu.
press MenuManager.ShowModes
wait 1
# the menu draws from the random source too (the account's name); the royale starts from seed 1
seed 1
press LevelSelect.ClickRoyaleMode
wait 5
expect scene == Game_Royale
expect active Canvas/Pay == true
expect active Canvas/Pay/NoInternet == false
press RoyaleController.BuyAccess
expect PlayerStats.money == 20
expect pref Money == 20
wait 3.2
expect active Canvas/Players == true
wait 5
expect active Canvas/Bank == true
expect Params.royalePoolPrize == 300
wait 4
expect active Canvas/Game == true
wait 5.2
expect Params.currentRoyaleRound == 1
press RoyaleAnswerManager.ChooseAnswerHp(3)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 2
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 3
press RoyaleAnswerManager.ChooseAnswerHp(4)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 4
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 5
press RoyaleAnswerManager.ChooseAnswerHp(2)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 6
press RoyaleAnswerManager.ChooseAnswerHp(4)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 7
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 8
press RoyaleAnswerManager.ChooseAnswerHp(2)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 9
press RoyaleAnswerManager.ChooseAnswerHp(2)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 10
press RoyaleAnswerManager.ChooseAnswerHp(3)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 11
press RoyaleAnswerManager.ChooseAnswerHp(4)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 12
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 13
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 14
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 15
press RoyaleAnswerManager.ChooseAnswerHp(3)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 16
press RoyaleAnswerManager.ChooseAnswerHp(4)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 17
press RoyaleAnswerManager.ChooseAnswerHp(3)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 18
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 19
press RoyaleAnswerManager.ChooseAnswerHp(1)
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 20
press RoyaleAnswerManager.ChooseAnswerHp(2)

# paid at once
expect PlayerStats.money == 420
expect pref Money == 420
wait 5.1
expect active Canvas/RoundResult == true
expect text Canvas/RoundResult/Panel/Player_1/Status == PASSED
expect text Canvas/RoundResult/Panel/Player_2/Status == LEAVE
wait 3
expect active Canvas/Result == true
expect active Canvas/Result/Panel/WinText == true
expect text Canvas/Result/Panel/Stats/Place/Value == 1
expect text Canvas/Result/Panel/Stats/Rounds/Value == 20
expect text Canvas/Result/Panel/Stats/Right/Value == 20
expect text Canvas/Result/Panel/Stats/Prize/Value == 400
press RoyaleResulManager.ShowReward
expect active Canvas/Reward == true
expect sounds contains Purchase
expect PlayerStats.money == 420
press RoyaleController.BackToMainMenu
frames 2
expect scene == Main_menu
expect pref Money == 420
