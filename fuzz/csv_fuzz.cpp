// Any bytes through the table reader: no crash, and both ways of reading agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/CsvReader.h"

// Parses the input twice, without and with line numbers, and aborts when the two results differ or
// a line number is impossible.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto records = vorna::ParseCsv(text);
    const auto withLines = vorna::ParseCsvWithLines(text);
    if (records.size() != withLines.size()) std::abort();
    std::size_t lastLine = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] != withLines[i].values) std::abort();
        if (withLines[i].line < lastLine || withLines[i].line == 0 || withLines[i].line > size + 1) std::abort();
        lastLine = withLines[i].line;
    }
    return 0;
}
