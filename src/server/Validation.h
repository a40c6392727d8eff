// Checks on what players send: names, addresses, country codes, statistic names.
#pragma once

#include <string_view>

namespace vorna::server {

inline constexpr std::size_t kMaxDisplayName = 10;  // characters, not bytes

// Number of code points, or -1 when `text` is not valid UTF-8 (overlong forms and
// surrogates included).
[[nodiscard]] long Utf8Length(std::string_view text);
// 1 to `maxChars` characters of valid UTF-8, none of them a control character or a
// line separator.
[[nodiscard]] bool ValidName(std::string_view name, std::size_t maxChars);
// A valid name of at most 10 characters.
[[nodiscard]] bool ValidDisplayName(std::string_view name);
[[nodiscard]] bool ValidEmail(std::string_view email);
// Empty, or exactly two letters A-Z.
[[nodiscard]] bool ValidCountry(std::string_view code);
[[nodiscard]] bool KnownStatistic(std::string_view name);
// A moment in UTC as ISO 8601 with seconds: 2026-12-24T05:40:23Z, optionally with a
// fraction of a second, and Z or +00:00 at the end.
[[nodiscard]] bool ValidUtcTime(std::string_view text);
// Free text (user data, report reasons): valid UTF-8 without control characters other
// than line breaks and tabs, at most `maxBytes` long.
[[nodiscard]] bool ValidText(std::string_view text, std::size_t maxBytes);

}  // namespace vorna::server
