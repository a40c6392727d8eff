// The store of desktops and tests: no money moves. A purchase is confirmed or cancelled on
// the local confirmation sheet, prices come from the build settings, and every completed
// transaction is kept in a receipts table of the profile's database, so restore works on
// every platform and a transaction the game had no time to fulfil is delivered again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace vorna {

struct Receipt {
    std::string transactionId;
    std::string productId;
    bool completed = false;
    std::int64_t number = 0;  // the row of the receipts table
};

class LocalReceiptStore : public Store {
public:
    // Receipts live in `databaseFile` (the preference store's file). Null with a message
    // when it cannot be opened.
    static std::unique_ptr<LocalReceiptStore> Open(const std::filesystem::path& databaseFile, std::string* error);
    ~LocalReceiptStore() override;

    // The local store of this run, if the store of this run is one.
    static LocalReceiptStore* Active();

    std::string Name() const override { return "LocalStore"; }
    void Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) override;
    bool IsInitialized() const override { return initialized_; }
    const Product* FindProduct(const std::string& id) const override;
    void InitiatePurchase(const std::string& productId) override;
    void RestoreTransactions(std::function<void(bool)> done) override;

    // The two answers of the confirmation sheet.
    void Confirm();
    void Cancel();
    const Product* PendingProduct() const;

    std::vector<Receipt> Receipts() const;

private:
    struct Impl;
    explicit LocalReceiptStore(std::unique_ptr<Impl> impl);
    void Deliver(const Receipt& receipt, bool restored);
    void Fail(const std::string& productId, PurchaseFailureReason reason);

    std::unique_ptr<Impl> impl_;
    std::vector<Product> products_;
    StoreListener* listener_ = nullptr;
    bool initialized_ = false;
    bool initializeRequested_ = false;
    std::optional<std::string> pending_;
    // Queued answers check it, so none reaches a store that has been closed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorna
