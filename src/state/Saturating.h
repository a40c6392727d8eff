// Adding to a stored integer (a level, the balance, a counter): a damaged or extreme saved
// value stops at the 32-bit limits instead of wrapping round to a negative one.
#pragma once

#include <cstdint>
#include <limits>

namespace vorna {

[[nodiscard]] constexpr std::int32_t SaturatingAdd(std::int32_t value, std::int32_t delta) {
    const std::int64_t sum = std::int64_t{value} + delta;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// Raises `value` by one in place, stopping at the limit; returns the new value.
constexpr std::int32_t SaturatingIncrement(std::int32_t& value) { return value = SaturatingAdd(value, 1); }

}  // namespace vorna
