// The values of the comparison quiz as they count up on screen.
#pragma once

#include <string>

namespace vorna {

enum class CountPhase { Fast, Slow };

// Mode 1: the integer; mode 2: minutes:seconds (seconds without a leading zero while
// counting fast, with two digits when slow); mode 4: seconds.tenths.
std::string FormatCountValue(int mode, int value, CountPhase phase);

}  // namespace vorna
