// The persistent key-value preference store: 32-bit integers and texts by case-sensitive key.
// Backed by SQLite in the profile folder; every write goes through at once, so a crash never
// loses a value that was reported as written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorna {

using PrefValue = std::variant<std::int32_t, std::string>;

struct PrefWrite {
    std::string key;
    PrefValue value;
};

enum class LedgerResult { Applied, AlreadyRecorded, Failed };

class PrefStore {
public:
    // Why a store did not open. Only a file SQLite says is not a database, or that fails
    // its integrity check, is Damaged; anything else (a lock held too long, a full disk,
    // no permission) passes, and the file must be left as it is.
    enum class Failure { None, Damaged, Unavailable };
    // Long enough for another process's long transaction (a backup, a second window).
    static constexpr int kDefaultBusyTimeoutMs = 15000;

    // Opens (creating if needed) the store in `folder`. On failure returns null and fills
    // `error` with a message naming the file, and `failure` with its kind.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& folder, std::string* error,
                                           Failure* failure = nullptr, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    // Moves a damaged store (and its journal files) to `aside`, for whoever wants to
    // look at it. False, with `error`, when it could not: then nothing was moved.
    static bool SetAside(const std::filesystem::path& folder, const std::filesystem::path& aside, std::string* error);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(std::string_view key) const;
    // A key holding the other type reads as absent.
    std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) const;
    std::string GetString(std::string_view key, std::string_view absent = {}) const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    // Writes all the pairs in one transaction: after a crash either every pair is stored
    // or none is (a purchase must never keep the coins without the item, or the reverse).
    void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already durable; kept because callers commit explicitly at some points.
    void Save();

    // Writes every value and records `entry` in the ledger of fulfilled transactions, in one
    // SQLite transaction: all of it reaches the disk or none of it does. An entry already in
    // the ledger changes nothing. The ledger outlives DeleteAll.
    [[nodiscard]] LedgerResult ApplyOnce(std::string_view entry, std::string_view note,
                                         const std::vector<PrefWrite>& writes);
    [[nodiscard]] bool IsRecorded(std::string_view entry) const;
    [[nodiscard]] std::vector<std::string> LedgerEntries() const;
    // The database file (the store's receipts live in the same file).
    const std::string& file() const;

    // Every key with its value, sorted by key (for the driver's dump).
    std::vector<std::pair<std::string, PrefValue>> All() const;
    std::optional<PrefValue> Get(std::string_view key) const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
