// The shop's link to the platform store: registers the catalogue, starts purchases,
// restores earlier ones and fills the price labels. Results go to the purchase service,
// which fulfils them whether or not this component is still alive.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class PurchaserManager : public Component {
    VORNA_COMPONENT(PurchaserManager)
public:
    bool isInit = false;
    Ref<GameObject> restoreCopmleted;
    static inline Ref<PurchaserManager> live;

    static PurchaserManager* Live() { return live.get(); }

    void Awake() override;
    void Start() override;

    void InitializePurchasing();
    bool IsInitialized() const;
    void Buy1000Coins();
    void Buy1500Coins_Fuel();
    void BuyNoAds();
    void BuyVIP();
    void BuySubscription();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    void SetCurrencyPrice();
    void CloseRestoreCompleted();
};

}  // namespace vorna
