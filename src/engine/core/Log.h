// The platform log: three levels, kept in memory for tests and the driver's dump, and
// echoed to stderr when asked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // The recent entries (the oldest are dropped in a long run).
    static const std::vector<LogEntry>& Entries();
    // Entries ever written; a reader's mark for IndexAfter.
    static std::size_t Total();
    // Where in Entries() those written after `mark` begin.
    static std::size_t IndexAfter(std::size_t mark);
    static void Clear();
    // 0: silent, 1: warnings and errors, 2: everything.
    static void SetEcho(int level);
    static bool Contains(std::string_view text);
    static const char* LevelName(LogLevel level);
};

// Checks that log and survive in release: a broken invariant must not take the game down.
#define VORNA_CHECK(cond, msg) ((cond) ? true : (::vorna::Log::Error(std::string("check failed: ") + (msg)), false))

}  // namespace vorna
