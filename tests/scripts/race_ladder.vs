#args: --scene Main_menu
# The race entered from the menu through the garage: every shift in the green window, a win,
# the level's coins and the next race level written, and both kept for the next start.
pref-int Complete_Tutorial 1
load Main_menu
frames 3
expect pref CurrentRaceLevel == (absent)
expect PlayerStats.money == 20
press MenuManager.ShowModes
wait 1
expect text Canvas/Menu/Modes/Sheet/Race/Detail == "LEVEL 1"
press RaceEntry.OpenGarage
wait 2
expect scene == Garage
expect text Canvas/Race/Label == "RACE · LEVEL 1"
press GarageManager.Race
# The countdown, then the first circle: it is in the green window 0.8 to 0.9 s after the start.
frames 279
expect scene == Race
expect interactable Hud/Gear/Shift == true
press GearManager.NextGear
expect text Hud/Gear/Rating == "EXCELLENT!"
expect Params.boostGear > 1.39
# Each next circle starts 1.5 s after a shift.
frames 140
press GearManager.NextGear
expect text Hud/Gear/Rating == "EXCELLENT!"
frames 140
press GearManager.NextGear
expect text Hud/Gear/Rating == "EXCELLENT!"
frames 140
press GearManager.NextGear
expect text Hud/Gear/Rating == "EXCELLENT!"
wait 12
expect active Result/Panel/WinTitle == true
expect text Result/Panel/Rows/Row1/Driver != ""
expect text Result/Panel/Reward == "+50"
expect Params.isRaceWin == true
expect PlayerStats.money == 70
expect pref Money == 70
expect pref CurrentRaceLevel == 2
# Taps while the screen changes are not lost and do not load twice.
press RaceManager.Leave
frames 1
call Logic RaceManager.Leave
wait 2
expect scene == Garage
expect text Canvas/LevelBadge/Text == "LEVEL 2"
expect text Canvas/TopBar/Coins == "70"
