// Any text as a driver script, run against the game on the demo scene: a script error or
// a failed check, never a crash. Commands that write files are left out, and long waits
// are shortened, so each input stays quick.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/driver/Driver.h"

namespace {
// Never destroyed: at exit the engine's own statics may already be gone.
vorna::Application* g_app = nullptr;

bool Harmless(const std::vector<std::string>& w) {
    if (w.empty()) return true;
    if (w[0] == "screenshot" || (w[0] == "dump" && w.size() > 1 && w[1] != "--since-last")) return false;
    if ((w[0] == "wait" || w[0] == "frames") && w.size() == 2) {
        // Long waits are only slow; out-of-range ones still go through, to be refused.
        char* end = nullptr;
        const double v = std::strtod(w[1].c_str(), &end);
        if (end && *end == '\0' && std::isfinite(v) && v > (w[0] == "wait" ? 2.0 : 120.0)) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::AppOptions o;
    o.headless = true;
    o.profile = std::filesystem::temp_directory_path() / ("vorna-fuzz-" + std::to_string(::getpid()));
    o.freshProfile = true;
    o.seed = 1;
    o.logEcho = 0;
    o.assets = std::string(VORNA_TEST_FIXTURES) + "/demo:" + VORNA_SOURCE_ASSETS;
    g_app = new vorna::Application(o);
    std::string error;
    if (!g_app->Init(error) || !g_app->LoadFirstScene("Demo", error)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorna::Driver driver(*g_app);
    std::ostringstream out;
    driver.Execute("load Demo", out);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    std::vector<std::string> words;
    for (int n = 0; n < 64 && std::getline(in, line); ++n) {
        if (!vorna::Driver::Split(line, words) || !Harmless(words)) continue;
        if (driver.Execute(line, out) == 2) break;
    }
    vorna::Log::Clear();
    return 0;
}
