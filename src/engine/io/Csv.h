// The comma-separated dialect of every data table of the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorna {

using CsvRecord = std::vector<std::string>;
std::vector<CsvRecord> ParseCsv(std::string_view text);

}  // namespace vorna
