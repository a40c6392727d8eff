#args: --settings @FIXTURES@/duel/offline_settings.json --scene Main_menu
# The duel entered from the menu while the connection check fails (nothing listens on
# port 1 of 127.0.0.1): the offline panel, no opponent, and the way back.
press MenuManager.ShowModes
wait 1
press LevelSelect.ClickDuelMode
wait 1.5
expect scene == Game_PvP
expect active Canvas/Loading/NoInternet == true
expect text Canvas/Loading/NoInternet/Title == "NO INTERNET CONNECTION"
expect log contains "Duel: no connection"
wait 10
expect active Canvas/Players == false
expect active Canvas/Game == false
expect pref PvPBotId == (absent)
press PvPController.Back
frames 2
expect scene == Main_menu
