/*
 * Keeps all settings as text in one map that lives as long as the process. Load reads a file and
 * hands its text to LoadText, which merges the values in; the getters then look keys up and fall
 * back when one is not there.
 */
#include "engine/core/Settings.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vorna {
namespace {
// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}
}  // namespace

bool Settings::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read settings file " + file.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string message;
    if (!LoadText(ss.str(), &message)) {
        if (error) *error = file.string() + ": " + message;
        return false;
    }
    return true;
}

bool Settings::LoadText(std::string_view json, std::string* error) {
    // With exceptions turned off, malformed text comes back as a discarded value.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "settings must be a JSON object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Numbers and booleans are stored as their JSON text, such as "5" or "true". Nulls, arrays
        // and objects are skipped, and keys from earlier loads stay unless named again.
        if (it->is_string())
            Values()[it.key()] = it->get<std::string>();
        else if (it->is_number_integer() || it->is_boolean() || it->is_number())
            Values()[it.key()] = it->dump();
    }
    return true;
}

void Settings::Set(std::string_view key, std::string_view value) { Values()[std::string(key)] = std::string(value); }

std::string Settings::Get(std::string_view key, std::string_view fallback) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string(fallback) : it->second;
}

int Settings::GetInt(std::string_view key, int fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    try {
        // stoi throws on text with no leading number or one beyond int, which gives the fallback;
        // "12.5" reads as 12.
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

bool Settings::Has(std::string_view key) { return Values().find(key) != Values().end(); }

}  // namespace vorna
