expect scene == Demo
tap Canvas/Tap
expect state Canvas/Tap == pressed
wait 1
press Animator.SetTrigger(press)
tap Canvas/Toggle
slide Canvas/Slider 40
type Canvas/Name "two words"
pref-int Money 24
pref-text PlayerName PLAYER1
expect pref Money == 24
clock +600
seed 7
dump --since-last
