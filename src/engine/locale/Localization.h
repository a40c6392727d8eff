// Phrase name -> text in the current language, from the phrases table (one column per
// language). Falls back to English, then to the phrase name itself, warning once per
// missing phrase.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorna {

class Localization {
public:
    // The eight languages, in the phrases table's column order.
    static const std::vector<std::string>& Languages();
    // Loads the table text; false with a message on a malformed header.
    static bool Load(std::string_view csv, std::string* error);
    static bool LoadResource(std::string_view path = "locale/phrases");
    static void SetLanguage(std::string_view language);
    static const std::string& language();
    static std::string Get(std::string_view phrase);
    static bool Has(std::string_view phrase);
    static void Clear();
};

}  // namespace vorna
