// The shop's screen side of purchases: the busy indicator, the confirmation pop-ups and
// the buttons of the permanent products. The credit itself is made by the purchase
// service before any of this is shown.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace vorna {

class IAPmanager : public Component {
    VORNA_COMPONENT(IAPmanager)
public:
    Ref<GameObject> purchaseNoAdsPopup, purchaseVIPPopup, purchaseCoinsPopup, purchaseFuelPopup;
    Ref<GameObject> loader;
    Ref<Button> noAdsButton, vipButton;
    Ref<Text> vipPrice, noadsPrice;
    Ref<Text> coinsReward;
    static inline Ref<IAPmanager> Instance;

    static IAPmanager* Live() { return Instance.get(); }

    void Awake() override;
    void Start() override;

    // What a fulfilled purchase shows, called by the purchase service after the credit.
    void AddNoads();
    void AddVIP();
    void Add1000Coins();
    void Add1500Coins();

    void ShowBoughtState();
    void ShowLoader();
    void HideLoader();
    void ClosePopups();

private:
    void Shown(const Ref<GameObject>& popup);
};

}  // namespace vorna
