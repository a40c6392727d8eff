/*
 * Forwards static calls to the attached PrefStore and copes with there being none. Reads then
 * return the caller's absent value and the setters log a warning through Writable, while the
 * deletes and Save silently do nothing.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"

namespace vorna {
namespace {
bool Writable(std::string_view key, PrefStore* store) {
    if (store) return true;
    Log::Warning("preference " + std::string(key) + " not written: no preference store is open");
    return false;
}
}  // namespace

bool Prefs::HasKey(std::string_view key) { return store_ && store_->HasKey(key); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t absent) {
    return store_ ? store_->GetInt(key, absent) : absent;
}

std::string Prefs::GetString(std::string_view key, std::string_view absent) {
    return store_ ? store_->GetString(key, absent) : std::string(absent);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    if (Writable(key, store_)) store_->SetInt(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (Writable(key, store_)) store_->SetString(key, value);
}

void Prefs::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    // The size is tested first because the warning names the first key, and an empty list has no
    // first element to read. An empty list therefore starts no transaction.
    if (values.size() > 0 && Writable(values.begin()->first, store_)) store_->SetInts(values);
}

void Prefs::DeleteKey(std::string_view key) {
    if (store_) store_->DeleteKey(key);
}

void Prefs::DeleteAll() {
    if (store_) store_->DeleteAll();
}

void Prefs::Save() {
    if (store_) store_->Save();
}

}  // namespace vorna
