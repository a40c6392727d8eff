// The local store and the ledger it relies on: receipts kept on disk, transactions the
// game did not finish delivered again, and credits recorded once with their transaction.
#include "engine/store/LocalReceiptStore.h"

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PrefStore.h"
#include "engine/store/LocalStore.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::FreshDir;

// Records what the store tells it and answers with `result`.
struct Listener : StoreListener {
    // The answer is read at each delivery, so a test must change it before the purchase is
    // confirmed or the store is opened.
    ProcessingResult result = ProcessingResult::Complete;
    int initialized = 0;
    // Holds copies, so a transaction can still be examined after the store that delivered it is
    // gone.
    std::vector<Transaction> delivered;
    std::vector<PurchaseFailureReason> failures;
    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(InitializationFailureReason) override {}
    ProcessingResult ProcessPurchase(const Transaction& t) override {
        delivered.push_back(t);
        return result;
    }
    void OnPurchaseFailed(const Product&, PurchaseFailureReason reason) override { failures.push_back(reason); }
};

// The ids pair with the storePrice_ settings made in SetUp. "unpriced" gets no such setting and is
// the product that is not for sale, while "card" is the one that can be owned only once.
std::vector<ProductDefinition> Catalogue() {
    return {{"coins", ProductType::Consumable, {}, "COINS"},
            {"card", ProductType::NonConsumable, {}, "VIP CARD"},
            {"unpriced", ProductType::Consumable, {}, "COINS"}};
}

TEST(Ledger, WritesAndTheEntryCommitTogetherAndAnEntryCountsOnce) {
    const auto dir = FreshDir("ledger");
    {
        auto store = PrefStore::Open(dir, nullptr);
        ASSERT_TRUE(store);
        // The new id lets both values through: Money becomes 1020 and the entry t-1 is written
        // with them.
        EXPECT_EQ(store->ApplyOnce("t-1", "coins", {{"Money", 1020}, {"Note", std::string("x")}}),
                  LedgerResult::Applied);
        EXPECT_EQ(store->GetInt("Money"), 1020);
        // The same id again is refused as a whole, so the 2020 is dropped and Money stays 1020.
        EXPECT_EQ(store->ApplyOnce("t-1", "coins", {{"Money", 2020}}), LedgerResult::AlreadyRecorded);
        EXPECT_EQ(store->GetInt("Money"), 1020);
        store->DeleteAll();  // a progress reset keeps the record of what was paid
        EXPECT_TRUE(store->IsRecorded("t-1"));
        EXPECT_EQ(store->ApplyOnce("t-2", "coins", {{"Money", 5}}), LedgerResult::Applied);
    }
    // The first store was closed at the end of its block, so these values come from disk. Money is
    // 5 because the reset removed 1020 before t-2 wrote its own value, while both ledger entries
    // survive.
    auto again = PrefStore::Open(dir, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("Money"), 5);
    EXPECT_EQ(again->LedgerEntries(), (std::vector<std::string>{"t-1", "t-2"}));
}

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Set("storePrice_coins", "1,99 €");
        Settings::Set("storePrice_card", "4,99 €");
        ASSERT_TRUE(h.Load("Timer"));
        sheet = h.world().CreateObject("Sheet")->AddComponent<LocalStore>();
    }
    // Every call uses the same file, so a second Open() in a test acts as a restart of the game
    // and finds the earlier receipts. Running the queue before returning lets the initialization
    // and any repeated delivery reach the listener, so tests can check it at once. The attached
    // raw pointer stays valid when the owner is returned, because only ownership moves.
    std::unique_ptr<LocalReceiptStore> Open() {
        auto s = LocalReceiptStore::Open(file, nullptr);
        Store::Attach(s.get());
        s->Initialize(Catalogue(), &listener);
        MainThreadQueue::RunPending();
        return s;
    }
    // The store opened in the test body is already destroyed here; attaching the application's own
    // store again keeps Store from pointing at a dead object while the harness shuts down.
    void TearDown() override { Store::Attach(h.app().store()); }

    test::GameHarness h;
    LocalStore* sheet = nullptr;
    // A fixture member, so it outlives each store opened in a test body and can collect deliveries
    // across several of them.
    Listener listener;
    std::filesystem::path file = FreshDir("receipts") / "prefs.sqlite3";
};

TEST_F(LocalStoreTest, ProductsCarryTheirSettingsPriceAndOnlyPricedOnesAreForSale) {
    auto store = Open();
    EXPECT_EQ(listener.initialized, 1);
    EXPECT_EQ(store->FindProduct("coins")->localizedPriceString, "1,99 €");
    EXPECT_TRUE(store->FindProduct("card")->availableToPurchase);
    EXPECT_FALSE(store->FindProduct("unpriced")->availableToPurchase);
    // A known product without a price and an id missing from the catalogue end in the same
    // failure, one entry for each call.
    store->InitiatePurchase("unpriced");
    store->InitiatePurchase("nothing");
    EXPECT_EQ(listener.failures,
              (std::vector{PurchaseFailureReason::ProductUnavailable, PurchaseFailureReason::ProductUnavailable}));
}

TEST_F(LocalStoreTest, AConfirmedPurchaseIsKeptAndAnUnfinishedOneIsDeliveredAgain) {
    {
        auto store = Open();
        store->InitiatePurchase("coins");
        listener.result = ProcessingResult::Pending;  // the game could not store the credit
        sheet->Confirm();
        ASSERT_EQ(listener.delivered.size(), 1u);
        EXPECT_FALSE(store->Receipts().front().completed);
    }
    // Cleared between openings, so whatever is in the list afterwards was delivered by the next
    // Open() alone.
    listener.delivered.clear();
    listener.result = ProcessingResult::Complete;
    {
        auto store = Open();
        ASSERT_EQ(listener.delivered.size(), 1u);
        EXPECT_EQ(listener.delivered[0].productId, "coins");
        EXPECT_TRUE(store->Receipts().front().completed);
    }
    listener.delivered.clear();
    // The second opening answered Complete, which finished the receipt, so a third one has nothing
    // left to deliver.
    auto store = Open();
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(LocalStoreTest, RestoreDeliversEveryReceiptFlaggedRestored) {
    auto store = Open();
    for (const char* id : {"coins", "card", "coins"}) {
        store->InitiatePurchase(id);
        sheet->Confirm();
    }
    listener.delivered.clear();
    bool done = false;
    store->RestoreTransactions([&](bool ok) { done = ok; });
    MainThreadQueue::RunPending();
    EXPECT_TRUE(done);
    ASSERT_EQ(listener.delivered.size(), 3u);
    for (const Transaction& t : listener.delivered) EXPECT_TRUE(t.restored);
    // Two purchases of the same consumable are separate transactions; sharing an id would make the
    // ledger credit only one of them.
    EXPECT_NE(listener.delivered[0].id, listener.delivered[2].id);
}

// The card waits on the sheet, so the coins request fails with ExistingPurchasePending. Confirming
// completes the card, and asking for it again fails with DuplicateTransaction. The final Cancel
// finds no purchase waiting and adds no third failure, which leaves one receipt.
TEST_F(LocalStoreTest, OnePurchaseAtATimeAndAnOwnedCardIsRefused) {
    auto store = Open();
    store->InitiatePurchase("card");
    store->InitiatePurchase("coins");
    sheet->Confirm();
    store->InitiatePurchase("card");
    sheet->Cancel();
    EXPECT_EQ(listener.failures, (std::vector{PurchaseFailureReason::ExistingPurchasePending,
                                              PurchaseFailureReason::DuplicateTransaction}));
    EXPECT_EQ(store->Receipts().size(), 1u);
}

}  // namespace
}  // namespace vorna
