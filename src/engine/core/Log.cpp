#include "engine/core/Log.h"

#include <cstdio>

namespace vorna {
namespace {
std::vector<LogEntry>& Store() {
    static std::vector<LogEntry> entries;
    return entries;
}
int g_echo = 1;
constexpr std::size_t kMaxEntries = 100000;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& entries = Store();
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin(), entries.begin() + kMaxEntries / 2);
    entries.push_back({level, std::string(text)});
    const int need = level == LogLevel::Info ? 2 : 1;
    if (g_echo >= need) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

const std::vector<LogEntry>& Log::Entries() { return Store(); }
void Log::Clear() { Store().clear(); }
void Log::SetEcho(int level) { g_echo = level; }

bool Log::Contains(std::string_view text) {
    for (const auto& e : Store())
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace vorna
