// Checks on what players send: names, addresses, country codes, statistic names.
#pragma once

#include <string_view>

namespace vorna::server {

inline constexpr std::size_t kMaxDisplayName = 10;  // characters, not bytes

// Number of code points, or -1 when `text` is not valid UTF-8 (overlong forms and
// surrogates included).
[[nodiscard]] long Utf8Length(std::string_view text);
// 1 to 10 characters of valid UTF-8, none of them a control character.
[[nodiscard]] bool ValidDisplayName(std::string_view name);
[[nodiscard]] bool ValidEmail(std::string_view email);
// Empty, or exactly two letters A-Z.
[[nodiscard]] bool ValidCountry(std::string_view code);
[[nodiscard]] bool KnownStatistic(std::string_view name);
// Free text (user data, report reasons): valid UTF-8 without control characters other
// than line breaks and tabs, at most `maxBytes` long.
[[nodiscard]] bool ValidText(std::string_view text, std::size_t maxBytes);

}  // namespace vorna::server
