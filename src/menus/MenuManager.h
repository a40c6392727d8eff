// The main menu: sound switch, the settings, modes, about, no-ads, shop, internet and
// reward popups, the links out, and the menu start that loads the ladders.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

// Holds the references that the scene fills in by the names registered in the .cpp. The methods
// keep little state of their own: settings and levels live in the preference store and Params, so
// a new menu can rebuild itself in Start.
class MenuManager : public Component {
    VORNA_COMPONENT(MenuManager)
public:
    Ref<GameObject> bntSoundOn, bntSoundOff;
    Ref<GameObject> aboutPopup, noadsPupup, shopPopup, internetPopup, rewardPopup;
    Ref<Animator> aboutAnim, noadsAnim, shopAnim;
    Ref<Animator> menuAnim;
    Ref<Text> levelSingle, levelPuzzle, levelDuel, levelLogos, versionText, shopCoinReward;
    Ref<GameObject> notMoneyText;
    // Registered as a plain field, not a required one, because the handlers can fall back to a
    // live PurchaserManager.
    Ref<Component> PurchaserManager_;
    // Filled in Start when a wait is saved, otherwise empty.
    std::string currentDate;
    // Seconds left when Start read the wait; it is not counted down here.
    double secToWait = 0;

    void Awake() override;
    void Start() override;

    void SoundOFF();
    void SoundON();
    void ShowSettings();
    void CloseSettings();
    void ShowModes();
    void CloseModes();
    void ShowAboutInfo();
    void CloseAboutInfo();
    void ShowNoAdsPopup();
    void CloseNoAdsPopup();
    void OpenShop();
    void CloseShop();
    void ShowInternetConnection();
    void CloseInternetConnection();
    void HideNotEnoughMoney();
    void ShowCollection();
    void ShowRewardedAds();
    void ShowAdsReward();
    void CloseRewardPopup();
    void ShowLeaderBoard();
    void OpenFacebook();
    void OpenDiscord();
    void SendMail();
    void RateUs();
    void OpenPrivacy();
    void RestoreIAP();
    void DeletePrefs();

private:
    void Click();
};

}  // namespace vorna
