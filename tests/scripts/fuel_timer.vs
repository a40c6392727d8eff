#args: --assets @FIXTURES@/comparison:@ASSETS@
# The last unit of fuel: a failed level locks the game-over screen and opens the refill
# wait, which runs on while the game is in the background and refills the tank to 15.
pref-int gdpr_accept 1
pref-int Complete_Tutorial 1
pref-int Fuel 1
load Main_menu
set Params.maxCountCars 1
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game
wait 4
press AnswerManager.ChooseCar_2
wait 6
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref Fuel == 0
expect text GameOverCanvas/GameOver/Screen/Panel/FuelLeft/FuelLeftCount == 0
# the wait starts with the empty tank, before its screen is there
expect pref SecLeft == 480
# the screen takes no taps now; 1.5 s later the wait opens, already running (by the wall clock)
tap GameOverCanvas/GameOver/Screen/Panel/Restart
expect scene == Game
wait 1.6
expect scene == Timer
expect text Canvas/Waiting/Countdown contains 7:5
expect text Canvas/MoneyBar/FuelCount == 0
expect pref SecLeft <= 480
expect pref SecLeft > 470
wait 2.1
expect text Canvas/Waiting/Countdown contains 7:5
# too few coins for a full tank: nothing happens
press TimerCount.PayFullTank
expect active Popups/ContinueWindow == false
expect pref Money == (absent)
# eight minutes in the background
app pause
clock +481
app resume
frames 2
expect scene == Main_menu
expect pref Fuel == 15
expect Params.fuelCount == 15
expect pref Time == (absent)
expect pref SecLeft == (absent)
expect text Canvas/Menu/Home/TopBar/MoneyBar/FuelCount == 15
