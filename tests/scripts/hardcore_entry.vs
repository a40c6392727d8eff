# The hardcore entry over many seeds: whatever mode is stored, it loads only modes 1, 4, 5
# and 6, each scene with its question; back before answering returns to the menu.
pref-int Complete_Tutorial 1
load Main_menu

seed 1
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 2
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 3
pref-int CurrentMode 2
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 4
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 5
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 6
pref-int CurrentMode 2
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 7
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 8
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 9
pref-int CurrentMode 2
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 10
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 11
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 12
pref-int CurrentMode 2
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 13
pref-int CurrentMode 3
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 14
pref-int CurrentMode 7
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu

seed 15
pref-int CurrentMode 2
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickHardcoreMode
frames 2
expect Params.isHardcoreMode == true
expect Params.levelMode != 2
expect Params.levelMode != 3
expect Params.levelMode != 7
expect scene != Main_menu
key back
frames 3
expect scene == Main_menu
