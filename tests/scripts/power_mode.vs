#args: --assets @FIXTURES@/four_answer:@ASSETS@
# One level of the power quiz from a fresh profile, entered through level selection: the
# slider set within 50 hp of car 1's 300 hp is right; the next level set outside is wrong.
pref-int Complete_Tutorial 1
load Main_menu
set Params.maxCountCars 2
pref-int CurrentMode 6
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickSingleMode
frames 2
expect scene == Game_Power
expect Params.levelMode == 6
expect text Canvas/Game/Card/Name == "Test Roadster"
expect text Canvas/Game/Card/Year == 2019
expect text Canvas/Game/Scale/Min == 0
expect text Canvas/Game/Scale/Max == 900
expect active Canvas/Game/Scale/Allowed50 == true
expect active Canvas/Game/Scale/Allowed25 == false
slide Canvas/Game/Scale/Slider 350
frames 1
expect text Canvas/Game/Scale/Value == 350
press GameHpManager.Answer
expect Params.guess == true
expect active Canvas/Game/Done == false
expect active Canvas/Game/Scale/Slider/Reveal == true
expect text Canvas/Game/Scale/Slider/Reveal/Marker/Text == 300
expect text Canvas/Game/Banner/Text == "✔ CORRECT"
expect log contains CORRECT
key back
frames 2
expect scene == Game_Power
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Continue == true
expect active Canvas/Game/Scale/Slider/Reveal == false
wait 1.2
expect pref Money == 24
expect pref CurrentLevel == 2
expect pref CurrentMode == (absent)

# --- the next level in the same mode, answered wrong
pref-int CurrentMode 6
press GameOver.Continue
frames 2
expect scene == Game_Power
expect text Canvas/Game/Scale/Value == 450
slide Canvas/Game/Scale/Slider 200
press GameHpManager.Answer
expect Params.guess == false
expect text Canvas/Game/Banner/Text == "✘ WRONG"
wait 2.1
expect active GameOverCanvas/GameOver/Screen/Panel/Restart == true
expect text GameOverCanvas/GameOver/Screen/Panel/Headline == FAILED!
expect pref CurrentMode == 6
expect pref Money == 24
press GameOver.RestartGame
frames 2
expect scene == Game_Power
