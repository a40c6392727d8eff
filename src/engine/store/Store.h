// The platform store as the game sees it: a catalogue of products, purchases that arrive
// as transactions, and restore. A phone store's billing library is another implementation
// of the same interface; the local store is the one for desktops and tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorna {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeIds;  // store name -> that store's identifier
    std::string title;                            // phrase naming it on a confirmation sheet
};

struct Product {
    ProductDefinition definition;
    std::string storeSpecificId;
    bool availableToPurchase = false;
    std::string localizedPriceString;
};

struct Transaction {
    std::string id;  // unique within the store; the key of exactly-once fulfilment
    std::string productId;
    bool restored = false;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
    DuplicateTransaction,  // a permanent product already owned
    Unknown
};
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

// Complete: the credit is safely stored, the store may forget the transaction.
// Pending: it could not be stored now; the store delivers it again later.
enum class ProcessingResult { Complete, Pending };

// Every callback arrives on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const Transaction& transaction) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The store's name ("LocalStore", "GooglePlay", "AppleAppStore").
    virtual std::string Name() const = 0;
    // Registers the catalogue; the listener hears the result and from then on every
    // transaction, including ones left undelivered by an earlier run.
    virtual void Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // Null when the catalogue has no such product.
    virtual const Product* FindProduct(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Delivers every earlier transaction again (flagged restored), then reports.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;

    // The store of this run (null when none is open).
    static Store* Current() { return current_; }
    static void Attach(Store* store) { current_ = store; }

private:
    static inline Store* current_ = nullptr;
};

}  // namespace vorna
