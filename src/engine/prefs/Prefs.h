// The preference store as game code uses it: static calls on the store of the running game.
// Without an open store (a test that needs none) reads give the absent value and writes
// are dropped with a warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace vorna {

class Prefs {
public:
    static void Attach(PrefStore* store) { store_ = store; }
    static PrefStore* store() { return store_; }

    static bool HasKey(std::string_view key);
    static std::int32_t GetInt(std::string_view key, std::int32_t absent = 0);
    static std::string GetString(std::string_view key, std::string_view absent = {});
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetString(std::string_view key, std::string_view value);
    // All pairs in one transaction (see PrefStore::SetInts).
    static void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

private:
    static inline PrefStore* store_ = nullptr;
};

}  // namespace vorna
