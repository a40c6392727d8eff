// The headless driver as outside checks use it: the game binary, a script, exit codes,
// the dump and the screenshot.
#include "engine/driver/Driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/GameHarness.h"

namespace vorna {
namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the game headless on the demo scene with a script; the output is captured.
RunResult RunScript(const std::string& script, const std::string& extraArgs = "") {
    const auto dir = test::FreshDir("driver");
    const auto file = dir / "script.vs";
    std::ofstream(file) << script;
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --seed 1 --log quiet --fresh-profile --profile " +
                            (dir / "profile").string() + " --assets " + VORNA_TEST_FIXTURES + "/demo:" +
                            VORNA_SOURCE_ASSETS + " --scene Demo " + extraArgs + " --script " + file.string() +
                            " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(DriverWords, SplitsOnBlanksKeepsQuotedTextAndDropsComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
        bool ok;
    };
    const Case cases[] = {
        {"tap Canvas/Tap", {"tap", "Canvas/Tap"}, true},
        {"  type  Name   \"two words\"  ", {"type", "Name", "two words"}, true},
        {"expect text A == \"\"", {"expect", "text", "A", "==", ""}, true},
        {"wait 1 # a comment", {"wait", "1"}, true},
        {"pref-text K \"a # b\"", {"pref-text", "K", "a # b"}, true},
        {"say \"open", {}, false},
        {"# only a comment", {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(Driver::Split(c.line, words), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(words, c.words) << c.line;
        }
    }
}

TEST(DriverRun, DemoScriptTapsWaitsAndDumpsTheContractKeys) {
    const auto dir = test::FreshDir("demo-out");
    const auto dump = dir / "dump.json";
    const auto shot = dir / "shot.png";
    const RunResult r = RunScript(
        "expect scene == Demo\n"
        "tap Canvas/Tap\n"
        "expect state Canvas/Tap == pressed\n"
        "wait 1\n"
        "expect state Canvas/Tap == idle\n"
        "press Animator.SetTrigger(press)\n"
        "tap Canvas/Toggle\n"
        "expect active Canvas/Toggle/Check == true\n"
        "slide Canvas/Slider 40\n"
        "type Canvas/Name \"Driver Test Name\"\n"
        "expect text Canvas/Name/Text == \"Driver Test \"\n"
        "pref-int Money 24\n"
        "clock +600\n"
        "dump " + dump.string() + "\n",
        "--screenshot " + shot.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("tap Canvas/Tap -> Canvas/Tap"), std::string::npos) << r.out;
    std::ifstream in(dump);
    const auto d = nlohmann::json::parse(in);
    for (const char* key : {"scene", "time", "frame", "params", "playerStats", "prefs", "objects", "log", "sounds", "analytics"})
        EXPECT_TRUE(d.contains(key)) << key;
    EXPECT_EQ(d["scene"], "Demo");
    EXPECT_EQ(d["prefs"]["Money"], 24);
    EXPECT_EQ(d["params"]["levelCount"], 1);
    bool sawSlider = false;
    for (const auto& o : d["objects"]) {
        if (o["path"] == "Canvas/Tap") {
            EXPECT_EQ(o["animator"]["state"], "pressed");
            EXPECT_EQ(o["interactable"], true);
        }
        if (o["path"] == "Canvas/Bar") {
            EXPECT_NEAR(o["fill"].get<double>(), 0.6, 1e-6);
        }
        if (o["path"] == "Canvas/Slider") sawSlider = true;
        if (o["path"] == "Canvas/Toggle") {
            EXPECT_EQ(o["rect"], nlohmann::json::parse("[180, 700, 300, 820]"));
        }
    }
    EXPECT_TRUE(sawSlider);
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}

TEST(DriverRun, ExitStatusTellsAFailedExpectationFromABrokenScript) {
    struct Case {
        std::string script, extra;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"expect text Canvas/Tap/Label == GO\n", "", 1, "line 1: expect failed: actual value \"TAP\""},
        {"press Nobody.Nothing\n", "", 1, "no active control calls Nobody.Nothing"},
        {"tap Canvas/Missing\n", "", 1, "no object Canvas/Missing"},
        {"wait\n", "", 2, "usage: wait SECONDS"},
        {"type Canvas/Name \"open\n", "", 2, "a quote is not closed"},
        {"fly away\n", "", 2, "unknown command fly"},
        {"load Nowhere\n", "", 2, "scene \"Nowhere\" could not be loaded"},
        {"", "--step 0", 2, "--step needs seconds"},
        {"", "--lang Klingon", 2, "unknown language Klingon"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunScript(c.script, c.extra);
        EXPECT_EQ(r.status, c.status) << c.script << c.extra << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

TEST(ProfileTest, AnUnreadablePreferenceFileIsKeptAsideAndTheGameStartsAfresh) {
    const auto dir = test::FreshDir("broken-profile");
    std::ofstream(dir / "prefs.sqlite3") << "this is not a database, it is a note";
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --log quiet --profile " + dir.string() +
                            " --assets " + VORNA_TEST_FIXTURES + "/demo:" + VORNA_SOURCE_ASSETS +
                            " --scene Demo --script - </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 512> buf{};
    while (fread(buf.data(), 1, buf.size(), p) > 0) {
    }
    const int raw = pclose(p);
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0) {
            ++kept;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(text, "this is not a database, it is a note");
        }
    EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace vorna
