#include "engine/platform/Opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/core/Log.h"

extern char** environ;

namespace vorna {
namespace {
std::vector<std::string>& OpenedList() {
    static std::vector<std::string> opened;
    return opened;
}
bool g_recordOnly = true;
}  // namespace

bool Opener::IsAllowed(std::string_view a) {
    auto starts = [&](std::string_view p) { return a.substr(0, p.size()) == p; };
    if (!(starts("https://") || starts("http://") || starts("mailto:"))) return false;
    // No control characters: an address is one line of text for the opener.
    for (char c : a)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return a.size() < 2048;
}

bool Opener::Open(std::string_view address) {
    if (!IsAllowed(address)) {
        Log::Warning("Not opening \"" + std::string(address.substr(0, 200)) +
                     "\": only web and mail addresses are opened");
        return false;
    }
    OpenedList().emplace_back(address);
    Log::Info("Opening " + std::string(address));
    if (g_recordOnly) return true;
    // The address is one argument of the opener; no shell sees it.
    std::string arg(address);
    char opener[] = "xdg-open";
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("No desktop opener (xdg-open) to open " + arg);
        return false;
    }
    // Openers return at once; reap the ones that have finished so none lingers.
    int status = 0;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
    return true;
}

const std::vector<std::string>& Opener::Opened() { return OpenedList(); }
void Opener::SetRecordOnly(bool recordOnly) { g_recordOnly = recordOnly; }

}  // namespace vorna
