#include "quiz/compare/CountUp.h"

#include <fmt/format.h>

namespace vorna {

std::string FormatCountValue(int mode, int value, CountPhase phase) {
    switch (mode) {
        case 2: {
            const int minutes = value / 100, seconds = value % 100;
            if (phase == CountPhase::Fast) return fmt::format("{}:{}", minutes, seconds);
            // Two digits as in "00": a negative value keeps its sign before the digits.
            return seconds < 0 ? fmt::format("{}:-{:02}", minutes, -seconds)
                               : fmt::format("{}:{:02}", minutes, seconds);
        }
        case 4:
            return fmt::format("{}.{}", value / 10, value % 10);
        default:
            return std::to_string(value);
    }
}

}  // namespace vorna
