// The larger-text and less-motion switches of the settings sheet: pressed as a player
// presses them, stored, and shown as they were left after the game is closed and started
// again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <fstream>

#include "support/GameHarness.h"

namespace vorna {
namespace {

// Runs the game as a separate process and appends its output to out. Returns the exit code, or -1
// if popen fails or the process did not exit normally, for example when a signal ended it.
int RunScript(const std::filesystem::path& profile, const std::string& script, std::string& out) {
    const auto file = profile.parent_path() / "script.vs";
    std::ofstream(file) << script;
    // popen captures standard output only, so error output is merged into it to appear in the
    // failure message.
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --log quiet --assets " + VORNA_SOURCE_ASSETS +
                            " --profile " + profile.string() + " --script " + file.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Put before the lines of each run. Marking the tutorial complete keeps its popup from opening
// over the menu.
const char* kOpenSettings = R"(pref-int Complete_Tutorial 1
load Main_menu
frames 3
press MenuManager.ShowSettings
wait 0.5
)";
const std::string kSheet = "Canvas/Menu/Settings/Sheet/";

// Checks both pictures of a switch, since exactly one may be active: on gives On == true and Off
// == false.
std::string Shows(const std::string& row, bool on) {
    return "expect active " + kSheet + row + "/On == " + (on ? "true" : "false") + "\n" + "expect active " + kSheet +
           row + "/Off == " + (on ? "false" : "true") + "\n";
}

TEST(AccessibilitySettings, SwitchesAreStoredAndShownAsLeftAfterARestart) {
    // Created once and shared by all runs, because the profile is what carries the settings across
    // a restart.
    const auto profile = test::FreshDir("a11y") / "profile";
    struct Run {
        const char* what;
        std::string lines;
    };
    // The order matters, as each run expects what the one before it stored. At first the
    // preference is absent, which must show as off.
    const Run runs[] = {
        {"first start: both off, then switched on",
         Shows("LargeTextRow", false) + Shows("MotionRow", false) +
             "expect pref LargeText == (absent)\n"
             "press AccessibilityManager.LargeTextON\nexpect pref LargeText == 1\n" +
             Shows("LargeTextRow", true) +
             "press AccessibilityManager.ReducedMotionON\nexpect pref ReducedMotion == 1\n" + Shows("MotionRow", true)},
        {"second start: both on as left; large text switched off",
         Shows("LargeTextRow", true) + Shows("MotionRow", true) +
             "press AccessibilityManager.LargeTextOFF\nexpect pref LargeText == 0\n" + Shows("LargeTextRow", false)},
        {"third start: off stays off, on stays on",
         Shows("LargeTextRow", false) + Shows("MotionRow", true) + "expect pref ReducedMotion == 1\n"},
    };
    for (const Run& r : runs) {
        std::string out;
        EXPECT_EQ(RunScript(profile, kOpenSettings + r.lines, out), 0) << r.what << "\n" << out;
    }
}

}  // namespace
}  // namespace vorna
