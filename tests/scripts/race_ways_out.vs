#args: --scene Main_menu
# Leaving the race screens at any moment: during the countdown, mid-race after a pause, from
# the garage, and from the bonus race; nothing is charged and the level stays.
pref-int Complete_Tutorial 1
pref-int Money 100
load Race
wait 1
expect text Hud/Countdown == "2"
expect interactable Hud/Gear/Shift == false
key back
wait 2
expect scene == Garage
press GarageManager.Race
wait 5
expect scene == Race
app pause
app resume
wait 1
expect text Hud/Dash/Distance != "0 / 402 m"
key back
frames 1
key back
wait 2
expect scene == Garage
expect pref Money == 100
expect pref CurrentRaceLevel == (absent)
key back
wait 2
expect scene == Main_menu
set Params.pvpBotName Ioana_Turbo
load Race_PvP
wait 0.5
expect text World/Track/Enemy/Name == "Ioana_Turbo"
press RaceManager.Leave
wait 2
expect scene == Main_menu
expect pref Money == 100
