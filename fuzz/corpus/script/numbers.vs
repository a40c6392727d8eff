wait 0.5
frames 3
pref-int K -2147483648
set Params.levelCount 5
expect Params.levelCount >= 5
call Canvas/Tap Animator.SetTrigger press
key back
app pause
app resume
expect log contains Demo
expect sounds contains Nothing
wait nan
