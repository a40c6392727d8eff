# The collection and the brand screen as a player reaches them: from the main menu and the
# modes panel, the pages, the information window, a purchase, back at any moment.
pref-int Complete_Tutorial 1
load Main_menu
press MenuManager.ShowCollection
wait 1
expect scene == Collection
expect text Canvas/TopBar/Coins/Amount == 20
expect active Canvas/Tabs/Tab_1/Glow == true
# too few coins: the card stays locked and nothing is charged
press CollectionManager.UnlockCar(0)
expect active Canvas/Album/Page_1/Card_0/Lock == true
expect PlayerStats.money == 20
# the arrows and the tabs change the page and its glow
press CollectionManager.NextPage
frames 2
expect state Canvas/Album == rare
expect active Canvas/Tabs/Tab_2/Glow == true
expect active Canvas/Tabs/Tab_1/Glow == false
press CollectionManager.PrevPage
press CollectionManager.PrevPage
frames 2
expect state Canvas/Album == legend
press CollectionManager.ShowCommon
frames 2
expect state Canvas/Album == idle
# the information window of a locked card; back closes it and stays
press CollectionManager.ShowCarInfo(7)
wait 0.5
expect active Popups/CarInfo == true
expect text Popups/CarInfo/Panel/Year != ""
expect sprite Popups/CarInfo/Panel/Picture == images/collection_cars/7
key back
frames 1
expect active Popups/CarInfo == false
expect scene == Collection
# a card bought: its picture replaces the lock and opens the window too
set PlayerStats.money 160
press CollectionManager.UnlockCar(2)
expect PlayerStats.money == 10
expect pref Money == 10
expect pref unlockCar_2 == 1
expect active Canvas/Album/Page_1/Card_2/Car == true
expect active Canvas/Album/Page_1/Card_2/Price == false
press CollectionManager.ShowCarInfo(2)
expect active Popups/CarInfo == true
press CollectionManager.CloseCarInfo
expect active Popups/CarInfo == false
key back
frames 2
expect scene == Main_menu

# the brand entry of the modes panel opens the brand screen
press MenuManager.ShowModes
wait 1
press LevelSelect.OpenBrandMode
wait 2
expect scene == Brands
expect active Canvas/Grid/Brand_1/Lock == true
expect active Canvas/Grid/Brand_1/Play == false
press MenuBrandManager.Unlock_1
expect sounds contains NoMoney
expect PlayerStats.money == 10
expect active Canvas/Grid/Brand_1/Lock == true
set PlayerStats.money 205
press MenuBrandManager.Unlock_1
expect PlayerStats.money == 5
expect pref Brand_1_unlock == 1
expect active Canvas/Grid/Brand_1/Lock == false
expect active Canvas/Grid/Brand_1/Play == true
expect text Canvas/TopBar/Coins/Amount == 5
# back leads to the menu; the bought brand's play control starts its quiz
key back
frames 2
expect scene == Main_menu
load Brands
expect active Canvas/Grid/Brand_1/Play == true
press LevelSelect.SetCurrentBrand(PORSCHE)
wait 2
expect Params.isBrandCategory == true
expect Params.brandName == PORSCHE
expect scene != Brands
