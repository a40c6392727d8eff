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

class PrefStore {
public:
    // Opens (creating if needed) the store in `folder`. On failure returns null and fills
    // `error` with a message naming the file.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& folder, std::string* error);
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

    // Every key with its value, sorted by key (for the driver's dump).
    std::vector<std::pair<std::string, PrefValue>> All() const;
    std::optional<PrefValue> Get(std::string_view key) const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
