/*
 * Keeps log entries in one bounded, process-wide list and echoes them to stderr by level. Write
 * stores an entry whatever the echo level is, so readers also find what was not printed.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/RecentList.h"

namespace vorna {
namespace {
RecentList<LogEntry>& Store() {
    static RecentList<LogEntry> entries(100000);
    return entries;
}
int g_echo = 1;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    Store().Add({level, std::string(text)});
    const int need = level == LogLevel::Info ? 2 : 1;
    // The length is passed along because a string_view need not end in a zero byte.
    if (g_echo >= need)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

const std::vector<LogEntry>& Log::Entries() { return Store().items(); }
std::size_t Log::Total() { return Store().total(); }
std::size_t Log::IndexAfter(std::size_t mark) { return Store().IndexAfter(mark); }
void Log::Clear() { Store().Clear(); }
void Log::SetEcho(int level) { g_echo = level; }

bool Log::Contains(std::string_view text) {
    // Searches the entries still kept, so dropped or cleared ones are not found.
    for (const auto& e : Store().items())
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace vorna
