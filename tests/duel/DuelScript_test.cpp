// Runs the duel scripts in tests/duel/scripts through the game's headless driver, with the
// connection check pointed at a responder started here on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "duel/LocalResponder.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

// Plays a scripted duel by starting the built game as a separate process and judging it by its
// exit code. Settings copies the source settings with probeUrl replaced, RunScript hands that copy
// to the game and collects what it prints, and the test then checks that the responder was
// reached. The responder must outlive the run, because its port is in the settings.
std::filesystem::path Settings(const std::string& probeUrl) {
    std::ifstream in(std::string(VORNA_SOURCE_ASSETS) + "/settings.json");
    nlohmann::json s = nlohmann::json::parse(in);
    s["probeUrl"] = probeUrl;
    const auto file = test::FreshDir("duel-settings") / "settings.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(file) << s.dump(2);
    return file;
}

int RunScript(const std::string& script, const std::filesystem::path& settings, const std::string& scene,
              std::string& output) {
    const auto dir = test::FreshDir("duel-script");
    const std::string path = std::string(VORNA_TEST_FIXTURES) + "/../duel/scripts/" + script;
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --seed 1 --fresh-profile --log quiet" +
                            " --profile '" + (dir / "profile").string() + "' --settings '" + settings.string() +
                            "' --scene " + scene + " --script '" + path + "' > '" + (dir / "out").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream out(dir / "out");
    std::stringstream text;
    text << out.rdbuf();
    output = text.str();
    // std::system returns a wait status rather than the exit code; a run that did not exit
    // normally gives -1, which cannot pass for 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DuelScript, AWholeDuelFromTheMenuWonAgainstTheLocalResponder) {
    test::LocalResponder responder;
    std::string out;
    EXPECT_EQ(RunScript("duel_win.vs", Settings(responder.url()), "Main_menu", out), 0) << out;
    EXPECT_GE(responder.requests(), 1);
}

}  // namespace
}  // namespace vorna
