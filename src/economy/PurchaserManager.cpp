/*
 * Carries the shop's requests to the platform store. Awake publishes the component and Start
 * brings the store up through the purchase service if that has not happened yet. Buying, restoring
 * and price filling each check that the store is ready and otherwise leave without effect. Their
 * answers come back by different ways: a purchase reports to the purchase service, a restore to
 * the callback given here.
 */
#include "economy/PurchaserManager.h"

#include <fmt/format.h>

#include "economy/IAPmanager.h"
#include "economy/Purchases.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
// Price labels, found by object name in the open scene.
constexpr std::pair<const char*, const char*> kPriceLabels[] = {
    {"price_vip", products::PRODUCT_VIP},
    {"price_noads", products::PRODUCT_NO_ADS},
    {"price_1000_coins", products::PRODUCT_1000_COINS},
    {"vorna_coin_fuel", products::PRODUCT_COINS_FUEL_1},
};
}  // namespace

VORNA_REGISTER(PurchaserManager, Component) {
    t.Field("restoreCopmleted", &PurchaserManager::restoreCopmleted);
    t.Op("InitializePurchasing", &PurchaserManager::InitializePurchasing)
        .Op("Buy1000Coins", &PurchaserManager::Buy1000Coins)
        .Op("Buy1500Coins_Fuel", &PurchaserManager::Buy1500Coins_Fuel)
        .Op("BuyNoAds", &PurchaserManager::BuyNoAds)
        .Op("BuyVIP", &PurchaserManager::BuyVIP)
        .Op("BuySubscription", &PurchaserManager::BuySubscription)
        .Op("BuyProductID", &PurchaserManager::BuyProductID)
        .Op("RestorePurchases", &PurchaserManager::RestorePurchases)
        .Op("SetCurrencyPrice", &PurchaserManager::SetCurrencyPrice)
        .Op("CloseRestoreCompleted", &PurchaserManager::CloseRestoreCompleted);
}

void PurchaserManager::Awake() {
    // The latest component to wake takes the place, and the purchase service finds it through
    // Live().
    live = this;
    Show(restoreCopmleted, false);
}

void PurchaserManager::Start() {
    if (!IsInitialized()) InitializePurchasing();
}

void PurchaserManager::InitializePurchasing() {
    // Checked here as well as in Start, since a scene control can call this operation directly.
    if (IsInitialized()) return;
    Purchases::Service().Initialize();
}

bool PurchaserManager::IsInitialized() const { return Purchases::Service().IsInitialized(); }

void PurchaserManager::Buy1000Coins() { BuyProductID(products::PRODUCT_1000_COINS); }
void PurchaserManager::Buy1500Coins_Fuel() { BuyProductID(products::PRODUCT_COINS_FUEL_1); }
void PurchaserManager::BuyNoAds() { BuyProductID(products::PRODUCT_NO_ADS); }
void PurchaserManager::BuyVIP() { BuyProductID(products::PRODUCT_VIP); }
void PurchaserManager::BuySubscription() { BuyProductID(products::kProductIDSubscription); }

void PurchaserManager::BuyProductID(const std::string& productId) {
    Store* store = Store::Current();
    if (!IsInitialized() || !store) {
        Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    const Product* product = store->FindProduct(productId);
    // An id the store does not know and a product it will not sell at present end the same way,
    // before the loader is shown.
    if (!product || !product->availableToPurchase) {
        Log::Info(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
            "for purchase");
        return;
    }
    Log::Info(fmt::format("Purchasing product asychronously: '{}'", product->definition.id));
    // The loader goes up before the request. If the store reported a failure from inside
    // InitiatePurchase, the loader would already be there to hide; shown afterwards, it would stay
    // up.
    if (IAPmanager* shop = IAPmanager::Live()) shop->ShowLoader();
    store->InitiatePurchase(productId);
}

// Every store answers from its own records here, the local one from its receipts.
void PurchaserManager::RestorePurchases() {
    Store* store = Store::Current();
    if (!IsInitialized() || !store) {
        Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    Log::Info("RestorePurchases started ...");
    // The answer may come after the scene has gone, so the callback keeps a Ref and looks the
    // component up on arrival instead of holding a raw pointer.
    Ref<PurchaserManager> self = this;
    store->RestoreTransactions([self](bool result) {
        Log::Info(
            fmt::format("RestorePurchases continuing: {}. If no further messages, no purchases "
                        "available to restore.",
                        result ? "True" : "False"));
        // The notice appears for either result; true or false changes only the log line.
        if (PurchaserManager* pm = self.get()) Show(pm->restoreCopmleted, true);
    });
}

// Filled whenever the store is ready, also by a component that did not start it.
void PurchaserManager::SetCurrencyPrice() {
    Store* store = Store::Current();
    if (!IsInitialized() || !store) return;
    for (const auto& [objectName, productId] : kPriceLabels) {
        GameObject* o = TheWorld().Find(objectName, true);
        Text* text = o ? o->GetComponent<Text>() : nullptr;
        const Product* p = store->FindProduct(productId);
        // A label absent from the open scene, or a product the store does not list, is skipped and
        // the remaining labels are still filled.
        if (text && p) text->text = p->localizedPriceString;
    }
    // Comes after the loop, so that what it sets on the shop is not overwritten by a price.
    if (IAPmanager* shop = IAPmanager::Live()) shop->ShowBoughtState();
}

void PurchaserManager::CloseRestoreCompleted() { Show(restoreCopmleted, false); }

}  // namespace vorna
