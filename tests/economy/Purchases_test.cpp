// The shop of the real main menu on the local store: every product through the sheet,
// fulfilment exactly once, restore, failures and the busy indicator.
#include "economy/Purchases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/IAPmanager.h"
#include "economy/PurchaserManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/store/LocalReceiptStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Buys products in the main menu's shop through the local store's confirmation sheet and checks
// what reaches the balance, the fuel, the permanent flags, the popups and the ledger. The fixture
// waits until the store is initialized and then opens the shop, since a purchase asked for earlier
// is refused. A finished purchase goes through ProcessPurchase, which some tests call directly to
// repeat a transaction, pass an unknown product or deliver one with no shop open. The ledger gains
// an entry for a paid transaction, and that is how a repeat is told from a new purchase.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("Main_menu"));
        h.Frames(2);
        ASSERT_TRUE(store()->IsInitialized());
        Prefs::SetInt(keys::Complete_Tutorial, 1);
        h.Tap("Canvas/Menu/Home/Shop");
        h.Wait(0.4);
    }
    LocalReceiptStore* store() { return h.app().store(); }
    // Tests compare this count before and after a purchase: one entry more means it was paid once.
    std::size_t Ledger() { return h.app().prefs()->LedgerEntries().size(); }
    bool Shown(const std::string& path) { return h.Find(path)->activeInHierarchy(); }
    // The busy indicator must be visible while the sheet waits for an answer. The function returns
    // void because ASSERT_TRUE leaves it with a plain return, and the row name is printed to show
    // which product failed.
    void Buy(const std::string& row) {
        h.Tap("Popups/ShopPopup/Panel/" + row);
        ASSERT_TRUE(Shown("LocalStoreSheet/Sheet")) << row;
        EXPECT_TRUE(Shown("Popups/ShopPopup/Loader"));
        h.Tap("LocalStoreSheet/Sheet/Panel/Confirm");
    }
    void Restore() {
        h.Tap("Popups/ShopPopup/Panel/Restore");
        h.Frames(2);
    }

    GameHarness h;
};

TEST_F(ShopTest, PricesComeFromTheSettings) {
    EXPECT_EQ(h.Get<Text>("price_1000_coins")->text, "$0.99");
    EXPECT_EQ(h.Get<Text>("vorna_coin_fuel")->text, "$1.99");
    EXPECT_EQ(h.Get<Text>("price_noads")->text, "$2.99");
    EXPECT_EQ(h.Get<Text>("price_vip")->text, "$4.99");
}

TEST_F(ShopTest, EachProductIsFulfilledOnceWithItsPopup) {
    struct Case {
        const char* row;
        const char* popup;
        int money;
        int fuel;  // -1: "Fuel" is not written
        const char* flag;
    };
    // Every case starts from 20 coins and no fuel. The coin pack gives 20 + 1000 = 1020, the
    // combined pack gives 20 + 1500 = 1520 with 100 fuel, and the two permanent products leave the
    // balance at 20 and set a flag.
    const Case cases[] = {
        {"Coins1000", "Popups/PurchaseCoinsPopup", 1020, -1, nullptr},
        {"CoinsFuel", "Popups/PurchaseFuelPopup", 1520, 100, nullptr},
        {"Vip", "Popups/PurchaseVIPPopup", 20, -1, keys::Vip},
        {"NoAdsRow", "Popups/PurchaseNoAdsPopup", 20, -1, keys::NoAds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The balance is put back before each purchase, in memory and in Prefs, so the expected
        // sums do not depend on the order of the cases.
        PlayerStats::money = 20;
        Prefs::SetInt(keys::Money, 20);
        Prefs::SetInt(keys::Fuel, 0);
        Params::fuelCount = 0;
        const std::size_t ledger = Ledger();
        Buy(c.row);
        EXPECT_EQ(PlayerStats::money, c.money);
        EXPECT_EQ(Prefs::GetInt(keys::Money), c.money);
        // For products without fuel the stored count must still be the 0 written above.
        EXPECT_EQ(Prefs::GetInt(keys::Fuel), c.fuel < 0 ? 0 : c.fuel);
        if (c.flag) {
            EXPECT_EQ(Prefs::GetInt(c.flag), 1);
        }
        EXPECT_TRUE(Shown(c.popup));
        EXPECT_FALSE(Shown("Popups/ShopPopup/Loader"));
        EXPECT_EQ(Ledger(), ledger + 1);
        const auto played = Audio::Played();
        EXPECT_NE(std::find(played.begin(), played.end(), "Purchase"), played.end());
        h.Tap(std::string(c.popup) + "/Panel/Ok");
        EXPECT_FALSE(Shown(c.popup));
    }
    EXPECT_EQ(h.Get<Text>("Popups/PurchaseCoinsPopup/Panel/Amount")->text, "1000");
    // Permanent products can be bought once: their rows are switched off and the price gives way
    // to "READY".
    EXPECT_FALSE(h.Get<Button>("Popups/ShopPopup/Panel/Vip")->interactable);
    EXPECT_FALSE(h.Get<Button>("Popups/ShopPopup/Panel/NoAdsRow")->interactable);
    EXPECT_EQ(h.Get<Text>("price_vip")->text, "READY");
    EXPECT_EQ(h.Get<Text>("price_noads")->text, "READY");
    for (const Receipt& r : store()->Receipts()) EXPECT_TRUE(r.completed) << r.transactionId;
}

TEST_F(ShopTest, RestoreAndRepeatsNeverPayAConsumableTwice) {
    for (const char* row : {"Coins1000", "CoinsFuel", "Vip"}) {
        Buy(row);
        // Closes the popup of the finished purchase before the next row is tapped.
        IAPmanager::Live()->ClosePopups();
    }
    // Two consumables were paid: 20 + 1000 + 1500 = 2520. The VIP card adds no coins.
    ASSERT_EQ(PlayerStats::money, 2520);
    const int fuel = Prefs::GetInt(keys::Fuel);
    Prefs::DeleteKey(keys::Vip);  // progress reset: the permanent card comes back by restore
    Restore();
    EXPECT_EQ(PlayerStats::money, 2520);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 2520);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), fuel);
    EXPECT_EQ(Prefs::GetInt(keys::Vip), 1);
    EXPECT_TRUE(Shown("Popups/RestoredPopup"));
    EXPECT_TRUE(Log::Contains("RestorePurchases continuing: True."));

    // Builds a transaction with an id the store has already delivered. It has to be answered with
    // Complete, like a new one, but without a second credit.
    const Transaction again{store()->Receipts().front().transactionId, products::PRODUCT_1000_COINS, false};
    EXPECT_EQ(Purchases::Service().ProcessPurchase(again), ProcessingResult::Complete);
    EXPECT_EQ(PlayerStats::money, 2520);
    // Three purchases were made, so there are three entries. Neither the restore nor the repeated
    // transaction added one.
    EXPECT_EQ(Ledger(), 3u);
}

TEST_F(ShopTest, UnknownProductsAreLoggedAndCompleted) {
    for (const char* id : {"bogus_product", products::kProductIDConsumable}) {
        // An unrecognized product is still answered with Complete. It leaves its trace in the log,
        // while the balance and the ledger stay untouched.
        EXPECT_EQ(Purchases::Service().ProcessPurchase({"x-1", id, false}), ProcessingResult::Complete);
        EXPECT_TRUE(Log::Contains(std::string("ProcessPurchase: FAIL. Unrecognized product: '") + id + "'"));
    }
    // The subscription id is recognized and logged as passed, yet it credits nothing and adds no
    // ledger entry.
    EXPECT_EQ(Purchases::Service().ProcessPurchase({"x-2", products::kProductIDSubscription, false}),
              ProcessingResult::Complete);
    EXPECT_TRUE(Log::Contains("ProcessPurchase: PASS. Product: 'subscription'"));
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_EQ(Ledger(), 0u);
}

TEST_F(ShopTest, ACancelledSheetCreditsNothingAndHidesTheBusyIndicator) {
    h.Tap("Popups/ShopPopup/Panel/Coins1000");
    h.Tap("LocalStoreSheet/Sheet/Panel/Cancel");
    EXPECT_FALSE(Shown("LocalStoreSheet/Sheet"));
    EXPECT_FALSE(Shown("Popups/ShopPopup/Loader"));
    EXPECT_TRUE(
        Log::Contains("OnPurchaseFailed: FAIL. Product: 'vorna_coins_1000', PurchaseFailureReason: "
                      "UserCancelled"));
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_TRUE(store()->Receipts().empty());
}

TEST_F(ShopTest, APermanentProductIsNotSoldTwice) {
    Buy("NoAdsRow");
    // Calls the purchaser directly because the row's button no longer responds after the first
    // purchase. The refusal therefore has to come from the store, which reports a duplicate
    // transaction.
    h.world().FindObjectOfType<PurchaserManager>()->BuyNoAds();
    EXPECT_FALSE(Shown("LocalStoreSheet/Sheet"));
    EXPECT_FALSE(Shown("Popups/ShopPopup/Loader"));
    EXPECT_TRUE(Log::Contains("PurchaseFailureReason: DuplicateTransaction"));
    EXPECT_EQ(store()->Receipts().size(), 1u);
}

TEST_F(ShopTest, LeavingTheMenuWithTheSheetOpenCancelsThePurchase) {
    h.Tap("Popups/ShopPopup/Panel/Coins1000");
    ASSERT_TRUE(Shown("LocalStoreSheet/Sheet"));
    // The scene changes while the sheet is still waiting. This must end the purchase as cancelled
    // by the user and leave no receipt.
    h.world().LoadScene("Timer");
    EXPECT_TRUE(Log::Contains("PurchaseFailureReason: UserCancelled"));
    EXPECT_TRUE(store()->Receipts().empty());
}

TEST_F(ShopTest, APurchaseCompletingWithNoShopOpenIsStillCredited) {
    h.world().LoadScene("Timer");
    h.Frames(1);
    // Confirms the precondition of the test: the timer scene has no live shop manager, so the
    // credit cannot depend on one.
    ASSERT_EQ(IAPmanager::Live(), nullptr);
    EXPECT_EQ(Purchases::Service().ProcessPurchase({"phone-7", products::PRODUCT_COINS_FUEL_1, false}),
              ProcessingResult::Complete);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 1520);
    // With no fuel stored, the count starts from 15, so the pack's 100 units make 115. The coins
    // go from 20 to 1520 in the same way.
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 115);
}

TEST(ShopStart, BuyingBeforeTheStoreAnswersChangesNothing) {
    // Uses its own harness because the shop fixture already waits for the store. Here no frame has
    // run since the load, so the store has not answered yet.
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    PurchaserManager* pm = h.world().FindObjectOfType<PurchaserManager>();
    ASSERT_NE(pm, nullptr);
    pm->Buy1000Coins();
    EXPECT_TRUE(Log::Contains("BuyProductID FAIL. Not initialized."));
    pm->RestorePurchases();
    EXPECT_TRUE(Log::Contains("RestorePurchases FAIL. Not initialized."));
    h.Frames(2);
    // The store is ready after these frames, but the earlier request was dropped and not queued,
    // so no sheet opens.
    EXPECT_FALSE(h.Find("LocalStoreSheet/Sheet")->activeSelf());
    EXPECT_TRUE(Log::Contains("OnInitialized: PASS"));
}

TEST(ShopStart, ABoughtCardShowsReadyOnlyInTheMenu) {
    GameHarness h;
    // The flags are stored before the menu loads, so the "READY" labels and disabled buttons come
    // from Prefs alone and not from a purchase made in this session.
    Prefs::SetInt(keys::Vip, 1);
    Prefs::SetInt(keys::NoAds, 1);
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(2);
    EXPECT_FALSE(h.Get<Button>("Popups/ShopPopup/Panel/Vip")->interactable);
    EXPECT_EQ(h.Get<Text>("price_vip")->text, "READY");
    EXPECT_FALSE(h.Get<Button>("Popups/ShopPopup/Panel/NoAdsRow")->interactable);
}

}  // namespace
}  // namespace vorna
