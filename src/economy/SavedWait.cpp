/*
 * Saves a wait as two texts, the present moment and the seconds left, and later works out what
 * remains from the time gone by. A missing or unreadable half makes SecondsLeft return no value,
 * which callers must keep apart from 0, a wait that has run out.
 */
#include "economy/SavedWait.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Params.h"

namespace vorna {
namespace {
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in 100 ns ticks from year 1
constexpr std::uint64_t kLocalBit = 1ull << 63;
// Keeps the low 62 bits, so decoding drops the mark in bit 63 along with bit 62.
constexpr std::uint64_t kTicksMask = (1ull << 62) - 1;
}  // namespace

std::string SavedWait::EncodeMoment(TimePoint t) {
    const auto since =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(t.time_since_epoch());
    const std::uint64_t ticks = static_cast<std::uint64_t>(kUnixEpochTicks + since.count());
    // With bit 63 set the signed number is negative: one second after the epoch,
    // 621355968010000000 ticks, is saved as -8602016068844775808.
    return std::to_string(static_cast<std::int64_t>(ticks | kLocalBit));
}

std::optional<SavedWait::TimePoint> SavedWait::DecodeMoment(const std::string& text) {
    std::int64_t raw = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), raw);
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // trailing text.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    const std::int64_t ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(raw) & kTicksMask);
    const std::chrono::duration<std::int64_t, std::ratio<1, 10000000>> since(ticks - kUnixEpochTicks);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

std::string SavedWait::EncodeSeconds(double seconds) {
    char buf[64];
    // Seventeen significant digits are enough to read the same double back.
    std::snprintf(buf, sizeof buf, "%.17g", seconds);
    return buf;
}

std::optional<double> SavedWait::DecodeSeconds(const std::string& text) {
    try {
        std::size_t used = 0;
        // stod throws when there is no number or it is out of range; the catch below turns that
        // into no value.
        const double v = std::stod(text, &used);
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> SavedWait::SecondsLeft() {
    if (!Prefs::HasKey(keys::Time) || !Prefs::HasKey(keys::SecLeft)) return std::nullopt;
    const auto at = DecodeMoment(Prefs::GetString(keys::Time));
    const auto left = DecodeSeconds(Prefs::GetString(keys::SecLeft));
    if (!at || !left) return std::nullopt;
    const double elapsed = std::chrono::duration<double>(WallClock::Now() - *at).count();
    // With 300 s saved, 100 s later gives 200 and 400 s later gives 0. A clock set back an hour
    // would give 3900 and is held to 480.
    return std::clamp(*left - elapsed, 0.0, kFullWait);
}

void SavedWait::Save(double secondsLeft) {
    Prefs::SetString(keys::Time, EncodeMoment(WallClock::Now()));
    Prefs::SetString(keys::SecLeft, EncodeSeconds(secondsLeft));
}

void SavedWait::Clear() {
    Prefs::DeleteKey(keys::Time);
    Prefs::DeleteKey(keys::SecLeft);
}

// A wait that is already saved and readable is kept when the tank is stored as empty again, so
// repeated calls do not start it over.
void SavedWait::StoreFuel(int fuel) {
    Params::fuelCount = fuel;
    // The wait first: a kill between the two writes leaves a wait over fuel not yet spent,
    // never an empty tank without one.
    if (fuel == 0 && !SecondsLeft()) Save(kFullWait);
    Prefs::SetInt(keys::Fuel, fuel);
}

}  // namespace vorna
