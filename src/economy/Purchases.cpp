/*
 * Turns finished store transactions into saved coins, fuel and permanent flags. Initialize gives
 * the store the catalogue and this service as its listener, and the store then calls back with
 * each transaction. ProcessPurchase chooses the credit by product id, has it written through the
 * preference store's ledger, and touches the shop and the banner only after that write has
 * succeeded. Its return value tells the store whether the transaction is finished or must stay
 * pending. The shop may be absent at any of these calls, so it is looked up each time.
 */
#include "economy/Purchases.h"

#include <fmt/format.h>

#include <limits>

#include "economy/IAPmanager.h"
#include "economy/PurchaserManager.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"

namespace vorna {
namespace {
// Stops at the largest int, because signed overflow is undefined. The test subtracts instead of
// adding so that it cannot overflow itself: with a = 2147483000 and b = 1000, a exceeds 2147482647
// and the result is 2147483647.
int SaturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    return a + b;
}
}  // namespace

Purchases& Purchases::Service() {
    // Built on first use and kept until the program exits, so the listener pointer handed to the
    // store stays valid between scenes.
    static Purchases service;
    return service;
}

std::vector<ProductDefinition> Purchases::Catalogue() {
    using namespace products;
    ProductDefinition subscription{kProductIDSubscription, ProductType::Subscription, {}, "SUBSCRIPTION"};
    // The subscription has its own id in each store, read from the settings; the other products
    // leave this map empty.
    subscription.storeIds["AppleAppStore"] = Settings::Get("kProductNameAppleSubscription");
    subscription.storeIds["GooglePlay"] = Settings::Get("kProductNameGooglePlaySubscription");
    return {
        {kProductIDConsumable, ProductType::Consumable, {}, "COINS"},
        {PRODUCT_NO_ADS, ProductType::NonConsumable, {}, "NO ADS"},
        {PRODUCT_VIP, ProductType::NonConsumable, {}, "VIP CARD"},
        {PRODUCT_1000_COINS, ProductType::Consumable, {}, "1000 COINS"},
        {PRODUCT_COINS_FUEL_1, ProductType::Consumable, {}, "1500 COINS + 100 FUEL"},
        subscription,
    };
}

void Purchases::Initialize() {
    Store* store = Store::Current();
    // A second call while the store is ready does nothing, so the catalogue is not registered
    // again.
    if (!store || store->IsInitialized()) return;
    store->Initialize(Catalogue(), this);
}

bool Purchases::IsInitialized() const {
    const Store* store = Store::Current();
    return store && store->IsInitialized();
}

void Purchases::OnInitialized() {
    Log::Info("OnInitialized: PASS");
    // Reaches only a component alive at this moment. One created later keeps false, and
    // PurchaserManager::IsInitialized asks the store instead of this flag.
    if (PurchaserManager* pm = PurchaserManager::Live()) pm->isInit = true;
}

void Purchases::OnInitializeFailed(InitializationFailureReason reason) {
    Log::Info(std::string("OnInitializeFailed InitializationFailureReason:") + ToString(reason));
}

// Works out the new totals, passes them to the ledger with the transaction id, and changes the
// counts in memory only once they are applied, so a failed or repeated transaction leaves memory
// as it was. With 300 coins and 10 saved fuel, the pack writes 1800 and 110.
Purchases::Credit Purchases::CreditCoins(const Transaction& t, int coins, int fuel) {
    PrefStore* store = Prefs::store();
    if (!store) return Credit::Failed;
    const int money = SaturatingAdd(PlayerStats::money, coins);
    int fuelCount = Params::fuelCount;
    if (fuel) {
        // The saved count takes precedence over the one in memory, which serves only when no count
        // has been saved.
        if (Prefs::HasKey(keys::Fuel)) fuelCount = Prefs::GetInt(keys::Fuel);
        fuelCount = SaturatingAdd(fuelCount, fuel);
    }
    std::vector<PrefWrite> writes{{keys::Money, money}};
    // A purchase of coins alone leaves the saved fuel untouched.
    if (fuel) writes.push_back({keys::Fuel, fuelCount});
    switch (store->ApplyOnce(t.id, t.productId, writes)) {
        case LedgerResult::Applied:
            PlayerStats::money = money;
            Params::fuelCount = fuelCount;
            return Credit::Done;
        case LedgerResult::AlreadyRecorded:
            return Credit::AlreadyDone;
        case LedgerResult::Failed:
            return Credit::Failed;
    }
    return Credit::Failed;
}

// A permanent flag is the same however often it is written; after a reset of the
// preferences a restore writes it again.
Purchases::Credit Purchases::CreditFlag(const Transaction& t, const char* key) {
    PrefStore* store = Prefs::store();
    if (!store) return Credit::Failed;
    // Read before ApplyOnce, which may write the key itself; afterwards it would no longer tell
    // whether the flag was there already.
    const bool had = Prefs::HasKey(key);
    switch (store->ApplyOnce(t.id, t.productId, {{key, 1}})) {
        case LedgerResult::Applied:
            return Credit::Done;
        case LedgerResult::AlreadyRecorded:
            if (had) return Credit::AlreadyDone;
            Prefs::SetInt(key, 1);
            // Looks for the key again, so the transaction is reported as done only if the flag is
            // really present.
            return Prefs::HasKey(key) ? Credit::Done : Credit::Failed;
        case LedgerResult::Failed:
            return Credit::Failed;
    }
    return Credit::Failed;
}

ProcessingResult Purchases::ProcessPurchase(const Transaction& t) {
    using namespace products;
    const std::string& id = t.productId;
    const std::string pass = fmt::format("ProcessPurchase: PASS. Product: '{}'", id);
    IAPmanager* shop = IAPmanager::Live();
    Credit credit = Credit::AlreadyDone;
    // Chosen together with the credit but called only after it is saved. Each branch that gets
    // past the chain sets it, so it is not null when used.
    void (IAPmanager::*shown)() = nullptr;
    if (id == PRODUCT_1000_COINS) {
        credit = CreditCoins(t, kCoinsOf1000, 0);
        shown = &IAPmanager::Add1000Coins;
    } else if (id == PRODUCT_COINS_FUEL_1) {
        credit = CreditCoins(t, kCoinsOfPack, kFuelOfPack);
        shown = &IAPmanager::Add1500Coins;
    } else if (id == PRODUCT_NO_ADS) {
        credit = CreditFlag(t, keys::NoAds);
        shown = &IAPmanager::AddNoads;
    } else if (id == PRODUCT_VIP) {
        credit = CreditFlag(t, keys::Vip);
        shown = &IAPmanager::AddVIP;
    } else if (id == kProductIDSubscription) {
        Log::Info(pass);
        return ProcessingResult::Complete;
    } else {
        Log::Info(fmt::format("ProcessPurchase: FAIL. Unrecognized product: '{}'", id));
        return ProcessingResult::Complete;
    }
    if (credit == Credit::Failed) {
        // Not stored: the store keeps the transaction and delivers it again.
        Log::Error(fmt::format("ProcessPurchase: '{}' could not be saved and stays pending", id));
        // The purchase stays pending, but the player is not left behind the loader.
        if (shop) shop->HideLoader();
        return ProcessingResult::Pending;
    }
    Log::Info(pass);
    AppodealManager* ads = AppodealManager::Live();
    // Runs for a repeat too, so restoring an earlier purchase also takes the banner away.
    if (id == PRODUCT_NO_ADS && ads) ads->HideBanner();
    if (shop) {
        // A new credit runs the product's own shop method; a repeated one only refreshes the
        // bought state.
        if (credit == Credit::Done)
            (shop->*shown)();
        else
            shop->ShowBoughtState();
    }
    return ProcessingResult::Complete;
}

void Purchases::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Log::Info(fmt::format("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.storeSpecificId,
                          ToString(reason)));
    if (IAPmanager* shop = IAPmanager::Live()) shop->HideLoader();
}

}  // namespace vorna
