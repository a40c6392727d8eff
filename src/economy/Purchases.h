// Fulfilment of store purchases, in a service that lives for the whole run: a purchase
// that completes while no shop is open is still credited. Each transaction is credited
// exactly once: its id is recorded in the same database transaction as the credit, so a
// repeat, a restore or a kill in between never pays twice and never loses a payment.
#pragma once

#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace vorna {

namespace products {
inline constexpr const char* kProductIDConsumable = "consumable";
inline constexpr const char* kProductIDNonConsumable = "nonconsumable";  // not registered
inline constexpr const char* kProductIDSubscription = "subscription";
inline constexpr const char* PRODUCT_NO_ADS = "vorna_noads";
inline constexpr const char* PRODUCT_VIP = "vorna_vip_card";
inline constexpr const char* PRODUCT_1000_COINS = "vorna_coins_1000";
inline constexpr const char* PRODUCT_COINS_FUEL_1 = "vorna_coin_fuel_1";
}  // namespace products

class Purchases : public StoreListener {
public:
    static constexpr int kCoinsOf1000 = 1000;
    static constexpr int kCoinsOfPack = 1500;
    static constexpr int kFuelOfPack = 100;

    static Purchases& Service();
    static std::vector<ProductDefinition> Catalogue();

    // Registers the catalogue with the store of this run unless it is ready.
    void Initialize();
    bool IsInitialized() const;

    void OnInitialized() override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    ProcessingResult ProcessPurchase(const Transaction& transaction) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

private:
    enum class Credit { Done, AlreadyDone, Failed };
    Credit CreditCoins(const Transaction& t, int coins, int fuel);
    Credit CreditFlag(const Transaction& t, const char* key);
};

}  // namespace vorna
