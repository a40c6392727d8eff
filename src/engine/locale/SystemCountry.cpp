/*
 * Takes the locale name from the environment and cuts its two-letter territory out, in upper case.
 */
#include "engine/locale/SystemCountry.h"

#include <cctype>
#include <cstdlib>

namespace vorna {

std::string CountryOfLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const auto cut = locale.find_first_of(".@");
    locale = locale.substr(0, cut);
    const auto sep = locale.find_first_of("_-");
    if (sep == std::string_view::npos) return {};
    // Everything after the first separator must be the territory: "pt-br" gives BR, while
    // "zh-Hans-CN" leaves "Hans-CN" and so gives nothing.
    const std::string_view territory = locale.substr(sep + 1);
    if (territory.size() != 2) return {};
    std::string code;
    for (const char c : territory) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper < 'A' || upper > 'Z') return {};
        code += upper;
    }
    return code;
}

std::string SystemCountry() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides even when it names no country: LC_ALL=C hides
        // LANG=de_DE.
        if (value && *value) return CountryOfLocale(value);
    }
    return {};
}

}  // namespace vorna
