// The comma-separated dialect of every data table of the game: a small state machine per
// physical line, with quoted values that may hold commas, quotes and line breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

using CsvRecord = std::vector<std::string>;

// A record together with the physical line (from 1) on which it starts, for tools
// that must point at the offending line.
struct CsvLineRecord {
    std::size_t line = 0;
    CsvRecord values;
};

// Splits text into physical lines at LF, CR or CRLF (a final break adds no line) and runs
// each line through the state machine. Works on UTF-8 bytes (only ASCII quote, comma, CR, LF
// are special, so this is equivalent to the UTF-16 description).
std::vector<CsvRecord> ParseCsv(std::string_view text);

// The same records as ParseCsv, each with its starting line.
std::vector<CsvLineRecord> ParseCsvWithLines(std::string_view text);

}  // namespace vorna
