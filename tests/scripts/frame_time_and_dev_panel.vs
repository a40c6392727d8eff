#args: --settings @FIXTURES@/developer/settings.json
# The frame-time overlay switched by its key and by the settings switch, and the developer
# panel of a build whose settings turn developer controls on.
pref-int Complete_Tutorial 1
pref-int CurrentLevel 4
load Main_menu
wait 0.5
expect active FrameTime/Label == false
key frametime
frames 1
expect active FrameTime/Label == true
expect text FrameTime/Label contains " ms ("
expect text FrameTime/Label contains "fps)"
expect pref FrameTimeOverlay == 1

# the settings switch shows the same choice and turns it off again
press MenuManager.ShowSettings
wait 0.5
tap Canvas/Menu/Settings/Sheet/FrameTimeRow/Switch
frames 1
expect active FrameTime/Label == false
expect pref FrameTimeOverlay == 0
tap Canvas/Menu/Settings/Sheet/FrameTimeRow/Switch
frames 1
expect active FrameTime/Label == true
press MenuManager.CloseSettings
wait 0.5

# the developer panel
tap DevTools/Open
expect active DevTools/Panel == true
set PlayerStats.money 5
tap DevTools/Panel/Sheet/Coins
expect PlayerStats.money == 1005
expect pref Money == 1005
tap DevTools/Panel/Sheet/Levels
expect pref CurrentLevel == 14
tap DevTools/Panel/Sheet/Fuel
expect pref Fuel == 15
tap DevTools/Panel/Sheet/Close
expect active DevTools/Panel == false

# the overlay stays on in the next screen
load Game_Models
frames 2
expect active FrameTime/Label == true
