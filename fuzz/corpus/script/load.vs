load Main_menu
wait 1
press MenuManager.ShowSettings
key back
load Levels
frames 2
load Demo
