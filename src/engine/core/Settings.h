// Build settings (service keys, addresses, the mail domain, the probe address...): read
// from assets/settings.json or a file given on the command line, never constants in code.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorna {

class Settings {
public:
    // False with a message when the file is missing or malformed.
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool LoadText(std::string_view json, std::string* error);
    static void Set(std::string_view key, std::string_view value);
    // A text setting ("privacyUrl"), or the fallback when it is not set.
    static std::string Get(std::string_view key, std::string_view fallback = {});
    static int GetInt(std::string_view key, int fallback = 0);
    static bool Has(std::string_view key);
};

}  // namespace vorna
