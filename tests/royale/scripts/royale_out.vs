# A royale from the menu missed three times: round 2 let run out, rounds 3 and 5 answered
# wrong. The player leaves after round 5's result, sixth (nobody else has left yet), and
# wins nothing.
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
# the countdown runs out: a miss, the right slot shown
wait 9.4
expect Params.playerAnswered == true
expect Params.guess == false
expect text Canvas/Game/Lives/Count == 2
wait 5.05
expect text Canvas/RoundResult/Panel/Player_1/Status == "LIVES LEFT 2"
wait 6
wait 5.2
expect Params.currentRoyaleRound == 3
press RoyaleAnswerManager.ChooseAnswerHp(1)
expect Params.guess == false
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 4
press RoyaleAnswerManager.ChooseAnswerHp(4)
expect Params.guess == true
wait 10.9
wait 5.2
expect Params.currentRoyaleRound == 5
press RoyaleAnswerManager.ChooseAnswerHp(1)
expect Params.guess == false
wait 5.1
expect text Canvas/RoundResult/Panel/Player_1/Status == LEAVE
expect text Canvas/RoundResult/Panel/Player_5/Status == LEAVE
wait 3
expect active Canvas/Result == true
expect active Canvas/Result/Panel/LoseText == true
expect text Canvas/Result/Panel/Stats/Place/Value == 5
expect text Canvas/Result/Panel/Stats/Rounds/Value == 5
expect text Canvas/Result/Panel/Stats/Right/Value == 2
expect text Canvas/Result/Panel/Stats/Prize/Value == 0
expect PlayerStats.money == 20
wait 10
expect Params.currentRoyaleRound == 5
# the back key on the result screen goes home
key back
frames 2
expect scene == Main_menu
expect pref Money == 20
