# Start-up screen: the consent card on a first start, its two controls, and moving straight
# on to the menu once consent was given.
expect scene == Loader
expect active ConsentCanvas/ConsentPanel == true
wait 0.5
expect state ConsentCanvas/ConsentPanel == idle

press LoderSceneManager.OpenPrivacy
expect log contains "Opening https://vorna.example/privacy"
expect scene == Loader
expect pref gdpr_accept == (absent)

press LoderSceneManager.Accept
frames 1
expect scene == Main_menu
expect pref gdpr_accept == 1
expect pref gdpr_on == 1

load Loader
expect scene == Main_menu

# back on the consent card leaves the game without accepting
pref-clear
load Loader
key back
expect pref gdpr_accept == (absent)
