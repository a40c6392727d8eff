// The saved fuel wait: the moment it was saved ("Time") and the seconds then left
// ("SecLeft"), kept in the preference store so the wait runs on while the game is closed.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vorna {

class SavedWait {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    // A moment as the decimal text of a signed 64-bit date: UTC in 100 ns ticks since
    // 0001-01-01, with bit 63 set to mark a local time.
    static std::string EncodeMoment(TimePoint t);
    static std::optional<TimePoint> DecodeMoment(const std::string& text);
    static std::string EncodeSeconds(double seconds);
    static std::optional<double> DecodeSeconds(const std::string& text);

    // The whole wait, and the longest a saved wait can still last.
    static constexpr double kFullWait = 480;

    // Seconds still to wait now, when both keys exist and can be read; never below 0 and
    // never above the whole wait, so a clock set back cannot stretch it.
    static std::optional<double> SecondsLeft();
    static void Save(double secondsLeft);
    static void Clear();
    // Stores the fuel count; the last fuel spent starts the wait at that moment, so a game
    // killed on its way to the wait screen still has the wait on the next start.
    static void StoreFuel(int fuel);
};

}  // namespace vorna
