/*
 * Runs test purchases against a SQLite receipts table, one at a time from request to delivery.
 * InitiatePurchase checks the request, remembers the product in pending_ and shows the sheet;
 * Confirm or Cancel then takes pending_ back and either writes a receipt and delivers it, or
 * reports a failure. A receipt stays open until the listener answers Complete, and open ones are
 * delivered again after Initialize. Purchases are refused until the queued answer of Initialize
 * has run.
 */
#include "engine/store/LocalReceiptStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/store/LocalStore.h"

namespace vorna {
namespace {
// How long a statement waits for a lock held by another connection to the same file before it
// gives up: 5 seconds.
constexpr int kBusyTimeoutMs = 5000;
// Prices as this build shows them: "storePrice_<product id>" in the settings.
constexpr const char* kPriceSettingPrefix = "storePrice_";

// Ties a prepared statement to its scope, so early returns still finalize it.
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Row 7 becomes "local-7". A row gives the same id on every delivery, which lets the listener
// recognise one it has already fulfilled.
std::string TransactionId(sqlite3_int64 number) { return "local-" + std::to_string(number); }
}  // namespace

struct LocalReceiptStore::Impl {
    sqlite3* db = nullptr;
    std::string file;
    ~Impl() {
        // SQLite usually hands back a handle even when opening fails, so a failed Open is closed
        // here too.
        if (db) sqlite3_close_v2(db);
    }
    std::string Error(std::string_view what) const {
        return fmt::format("receipts {}: {}: {}", file, what, sqlite3_errmsg(db));
    }
    // Null when SQLite cannot compile the SQL; callers test the statement before they step it.
    Statement Prepare(const char* sql) const {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        return Statement(raw);
    }
};

std::unique_ptr<LocalReceiptStore> LocalReceiptStore::Open(const std::filesystem::path& databaseFile,
                                                           std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->file = databaseFile.string();
    const int rc = sqlite3_open_v2(impl->file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](std::string message) -> std::unique_ptr<LocalReceiptStore> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // SQLite leaves the handle null only when it could not allocate one, and then there is nothing
    // to read an error message from.
    if (rc != SQLITE_OK) return fail(impl->db ? impl->Error("cannot open") : "receipts: out of memory");
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    // FULL syncs to disk at each commit, which Confirm relies on before it delivers. AUTOINCREMENT
    // keeps a number from being used twice, even after its row is deleted, so transaction ids stay
    // unique.
    if (sqlite3_exec(impl->db,
                     "PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS receipts ("
                     " number INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " product TEXT NOT NULL,"
                     " at INTEGER NOT NULL,"
                     " completed INTEGER NOT NULL DEFAULT 0)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(impl->Error("cannot create its table"));
    return std::unique_ptr<LocalReceiptStore>(new LocalReceiptStore(std::move(impl)));
}

LocalReceiptStore::LocalReceiptStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LocalReceiptStore::~LocalReceiptStore() = default;

LocalReceiptStore* LocalReceiptStore::Active() { return dynamic_cast<LocalReceiptStore*>(Store::Current()); }

void LocalReceiptStore::Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) {
    // Taken before the early return: a repeated call replaces the listener but keeps the first
    // catalogue.
    listener_ = listener;
    if (initializeRequested_) return;  // one answer is on its way
    initializeRequested_ = true;
    products_.clear();
    for (ProductDefinition& d : catalogue) {
        Product p;
        const auto own = d.storeIds.find(Name());
        // A product with no identifier listed for this store goes by its general id.
        p.storeSpecificId = own != d.storeIds.end() ? own->second : d.id;
        p.localizedPriceString = Settings::Get(kPriceSettingPrefix + d.id);
        // A product without a price setting stays in the catalogue, but InitiatePurchase refuses
        // it as ProductUnavailable.
        p.availableToPurchase = !p.localizedPriceString.empty();
        // Moved last, because the lines above still read the id and store ids from it.
        p.definition = std::move(d);
        products_.push_back(std::move(p));
    }
    // Answers arrive later on the main thread, as a phone store's do; transactions an
    // earlier run took but did not finish are delivered right after.
    MainThreadQueue::Post([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        initialized_ = true;
        if (!listener_) return;
        listener_->OnInitialized();
        // Receipts returns a finished copy, so Deliver can update rows and the listener can start
        // a purchase without disturbing this loop.
        for (const Receipt& r : Receipts())
            if (!r.completed) Deliver(r, false);
    });
}

const Product* LocalReceiptStore::FindProduct(const std::string& id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

const Product* LocalReceiptStore::PendingProduct() const { return pending_ ? FindProduct(*pending_) : nullptr; }

void LocalReceiptStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
    if (!listener_) return;
    // The listener is handed a product even for an id outside the catalogue: a bare one that
    // carries only that id.
    Product unknown;
    unknown.definition.id = unknown.storeSpecificId = productId;
    const Product* p = FindProduct(productId);
    listener_->OnPurchaseFailed(p ? *p : unknown, reason);
}

void LocalReceiptStore::InitiatePurchase(const std::string& productId) {
    const Product* p = FindProduct(productId);
    if (!initialized_) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    if (!p || !p->availableToPurchase) return Fail(productId, PurchaseFailureReason::ProductUnavailable);
    if (pending_) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    // Consumables can be bought again and again. Any other type is refused once it has a receipt,
    // even one still open, since that one will be delivered anyway.
    if (p->definition.type != ProductType::Consumable)
        for (const Receipt& r : Receipts())
            if (r.productId == productId) return Fail(productId, PurchaseFailureReason::DuplicateTransaction);
    LocalStore* sheet = LocalStore::instance.get();
    if (!sheet) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    // Set before the sheet shows, because Confirm, Cancel and PendingProduct all go by it.
    pending_ = productId;
    sheet->Present(*p);
}

void LocalReceiptStore::Confirm() {
    if (!pending_) return;
    const std::string productId = *pending_;
    // Cleared before any callback, so a listener that starts another purchase from there is not
    // refused with ExistingPurchasePending. The copy keeps the id for the rest of the method.
    pending_.reset();
    // The receipt is the store's word that the purchase happened; once it is on disk the
    // game must be paid, whenever it manages to fulfil it.
    Statement insert = impl_->Prepare("INSERT INTO receipts (product, at) VALUES (?1, ?2)");
    sqlite3_bind_text(insert.get(), 1, productId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.get(), 2, static_cast<sqlite3_int64>(std::time(nullptr)));
    if (!insert || sqlite3_step(insert.get()) != SQLITE_DONE) {
        Log::Error(impl_->Error("cannot keep a receipt"));
        return Fail(productId, PurchaseFailureReason::Unknown);
    }
    const sqlite3_int64 number = sqlite3_last_insert_rowid(impl_->db);
    Deliver({TransactionId(number), productId, false, number}, false);
}

void LocalReceiptStore::Cancel() {
    if (!pending_) return;
    const std::string productId = *pending_;
    pending_.reset();
    Fail(productId, PurchaseFailureReason::UserCancelled);
}

void LocalReceiptStore::Deliver(const Receipt& receipt, bool restored) {
    if (!listener_) return;
    const ProcessingResult result = listener_->ProcessPurchase({receipt.transactionId, receipt.productId, restored});
    // Pending leaves the row open for the next start or restore. A receipt that was already
    // completed, as in a restore, needs no second write.
    if (result != ProcessingResult::Complete || receipt.completed) return;
    Statement done = impl_->Prepare("UPDATE receipts SET completed = 1 WHERE number = ?1");
    sqlite3_bind_int64(done.get(), 1, receipt.number);
    // If the mark cannot be written the row stays open, and the transaction comes again later
    // under the same id.
    if (!done || sqlite3_step(done.get()) != SQLITE_DONE) Log::Error(impl_->Error("cannot mark a receipt done"));
}

void LocalReceiptStore::RestoreTransactions(std::function<void(bool)> done) {
    MainThreadQueue::Post([this, alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
        if (alive.expired()) return;
        // Open receipts go out here as well, flagged restored, and are marked completed if the
        // listener accepts them.
        for (const Receipt& r : Receipts()) Deliver(r, true);
        if (done) done(true);
    });
}

std::vector<Receipt> LocalReceiptStore::Receipts() const {
    std::vector<Receipt> out;
    Statement s = impl_->Prepare("SELECT number, product, completed FROM receipts ORDER BY number");
    // A failed prepare gives an empty list, and a failed step ends it with the rows read so far.
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        const auto* product = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        const sqlite3_int64 number = sqlite3_column_int64(s.get(), 0);
        out.push_back({TransactionId(number), product ? product : "", sqlite3_column_int(s.get(), 2) != 0, number});
    }
    return out;
}

}  // namespace vorna
