// The player's country as the system's locale names it ("de_DE.UTF-8" -> "DE").
#pragma once

#include <string>
#include <string_view>

namespace vorna {

// Two letters A-Z from a locale name, or empty when it names no country.
[[nodiscard]] std::string CountryOfLocale(std::string_view locale);
// From LC_ALL, LC_MESSAGES or LANG, the first that is set.
[[nodiscard]] std::string SystemCountry();

}  // namespace vorna
