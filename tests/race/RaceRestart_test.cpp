// The race ladder across two runs of the real game on one profile: what a won race paid and
// the level it reached are there after a restart, in the menu and in the garage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::FreshDir;

int RunGame(const std::filesystem::path& profile, const std::string& script, std::string& out) {
    const std::string cmd = std::string(VORNA_BINARY) +
                            " --headless --seed 1 --log quiet --scene Main_menu --profile " + profile.string() +
                            " --script " + script + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RaceRestart, AWonRaceIsPaidAndTheNextLevelKeptAfterARestart) {
    const auto dir = FreshDir("race-restart");
    const auto profile = dir / "profile";
    std::string out;
    ASSERT_EQ(RunGame(profile, std::string(VORNA_TEST_FIXTURES) + "/../scripts/race_ladder.vs", out), 0) << out;

    const auto after = dir / "after.vs";
    std::ofstream(after) << R"(load Main_menu
frames 3
expect pref Money == 70
expect pref CurrentRaceLevel == 2
expect PlayerStats.money == 70
press MenuManager.ShowModes
wait 1
expect text Canvas/Menu/Modes/Sheet/Race/Detail == "LEVEL 2"
press RaceEntry.OpenGarage
wait 2
expect scene == Garage
expect text Canvas/Race/Label == "RACE · LEVEL 2"
)";
    out.clear();
    EXPECT_EQ(RunGame(profile, after.string(), out), 0) << out;
}

}  // namespace
}  // namespace vorna
