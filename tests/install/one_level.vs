# The installed game: start-up, the menu, and one comparison level to its game-over screen.
expect scene == Loader
press LoderSceneManager.Accept
frames 2
expect scene == Main_menu
call Logic LevelSelect.ClickSingleMode
frames 2
expect scene == Game
expect sprite Canvas/Game/Card_1/Photo contains images/level_1/
wait 4
press AnswerManager.ChooseCar_1
wait 7.5
expect active GameOverCanvas/GameOver/Screen == true
