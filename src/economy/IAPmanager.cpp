/*
 * Shows the outcome of shop purchases. Each Add method goes through Shown, which plays the sound,
 * removes the busy indicator and opens one pop-up. The permanent products then call
 * ShowBoughtState, which reads their Prefs keys, so those must be stored beforehand. Start calls
 * it as well, to mark earlier purchases.
 */
#include "economy/IAPmanager.h"

#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(IAPmanager, Component) {
    t.Field("purchaseNoAdsPopup", &IAPmanager::purchaseNoAdsPopup)
        .Field("purchaseVIPPopup", &IAPmanager::purchaseVIPPopup)
        .Field("purchaseCoinsPopup", &IAPmanager::purchaseCoinsPopup)
        .Field("purchaseFuelPopup", &IAPmanager::purchaseFuelPopup)
        .Field("loader", &IAPmanager::loader)
        .Field("noAdsButton", &IAPmanager::noAdsButton)
        .Field("vipButton", &IAPmanager::vipButton)
        .Field("vipPrice", &IAPmanager::vipPrice)
        .Field("noadsPrice", &IAPmanager::noadsPrice)
        .Field("coinsReward", &IAPmanager::coinsReward);
    t.Op("ClosePopups", &IAPmanager::ClosePopups);
}

void IAPmanager::Awake() {
    // The first live object keeps the slot; a later one does not replace it.
    if (!Instance.get()) Instance = this;
    Show(loader, false);
}

void IAPmanager::Start() { ShowBoughtState(); }

void IAPmanager::ShowBoughtState() {
    const bool menu = TheWorld().sceneName() == "Main_menu";
    if (Prefs::HasKey(keys::NoAds)) {
        // The no-ads button is switched off in whatever scene holds it, but its READY label is set
        // only in the main menu; for VIP both happen only there.
        if (Button* b = noAdsButton.get()) b->interactable = false;
        if (menu) SetText(noadsPrice, Localization::Get("READY"));
    }
    if (Prefs::HasKey(keys::Vip) && menu) {
        if (Button* b = vipButton.get()) b->interactable = false;
        SetText(vipPrice, Localization::Get("READY"));
    }
}

void IAPmanager::Shown(const Ref<GameObject>& popup) {
    AudioManager::PlayIfLive("Purchase");
    HideLoader();
    Show(popup, true);
}

void IAPmanager::Add1000Coins() {
    Shown(purchaseCoinsPopup);
    SetText(coinsReward, "1000");
}

void IAPmanager::Add1500Coins() { Shown(purchaseFuelPopup); }

void IAPmanager::AddNoads() {
    Shown(purchaseNoAdsPopup);
    ShowBoughtState();
}

void IAPmanager::AddVIP() {
    Shown(purchaseVIPPopup);
    ShowBoughtState();
}

void IAPmanager::ShowLoader() { Show(loader, true); }
void IAPmanager::HideLoader() { Show(loader, false); }

void IAPmanager::ClosePopups() {
    // Closes all four, so the caller need not know which one is open.
    for (const Ref<GameObject>* p : {&purchaseNoAdsPopup, &purchaseVIPPopup, &purchaseCoinsPopup, &purchaseFuelPopup})
        Show(*p, false);
}

}  // namespace vorna
