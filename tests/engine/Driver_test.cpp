// The headless driver as outside checks use it: the game binary, a script, exit codes,
// the dump and the screenshot.
#include "engine/driver/Driver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

// A status of -1 means that the game could not be started or did not exit normally. Real exit
// codes run from 0 to 255, so they cannot be mistaken for it.
struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the game headless on the demo scene with a script; the output is captured.
RunResult RunScript(const std::string& script, const std::string& extraArgs = "") {
    const auto dir = test::FreshDir("driver");
    const auto file = dir / "script.vs";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the game opens it.
    std::ofstream(file) << script;
    // Each run gets its own new profile and a fixed seed, so no run depends on an earlier one. The
    // demo fixtures and the source assets are passed as one colon-separated list, and stderr is
    // merged into the captured text so that error messages can be checked.
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --seed 1 --log quiet --fresh-profile --profile " +
                            (dir / "profile").string() + " --assets " + VORNA_TEST_FIXTURES +
                            "/demo:" + VORNA_SOURCE_ASSETS + " --scene Demo " + extraArgs + " --script " +
                            file.string() + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // The output was read to its end first. Waiting for the child with a full pipe would leave
    // both sides blocked.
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
    // A quoted empty text still counts as a word, and a # inside quotes is ordinary text. A line
    // that holds only a comment succeeds with no words, which differs from the unclosed quote that
    // fails.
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
        // After a failed split the contents of `words` are left unspecified, so they are not
        // compared.
        if (c.ok) {
            EXPECT_EQ(words, c.words) << c.line;
        }
    }
}

TEST(DriverRun, DemoScriptTapsWaitsAndDumpsTheContractKeys) {
    const auto dir = test::FreshDir("demo-out");
    const auto dump = dir / "dump.json";
    const auto shot = dir / "shot.png";
    // The name field keeps 12 characters, so "Driver Test Name" is cut to "Driver Test " with its
    // trailing blank. The quotes in the script are what carry that blank through the word
    // splitting.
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
        "dump " +
            dump.string() + "\n",
        "--screenshot " + shot.string());
    // Stop here on failure, because the dump read next may not exist. The game's output is shown
    // as the reason.
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("tap Canvas/Tap -> Canvas/Tap"), std::string::npos) << r.out;
    std::ifstream in(dump);
    const auto d = nlohmann::json::parse(in);
    // Outside checks read these top-level keys, so dropping or renaming one breaks them. Further
    // keys would pass this test.
    for (const char* key :
         {"scene", "time", "frame", "params", "playerStats", "prefs", "objects", "log", "sounds", "analytics"})
        EXPECT_TRUE(d.contains(key)) << key;
    EXPECT_EQ(d["scene"], "Demo");
    EXPECT_EQ(d["prefs"]["Money"], 24);
    EXPECT_EQ(d["params"]["levelCount"], 1);
    bool sawSlider = false;
    for (const auto& o : d["objects"]) {
        if (o["path"] == "Canvas/Tap") {
            // The first tap had already gone back to idle after the wait. This state comes from
            // the later `press Animator.SetTrigger(press)`, after which the script does not wait
            // again before the dump.
            EXPECT_EQ(o["animator"]["state"], "pressed");
            EXPECT_EQ(o["interactable"], true);
        }
        if (o["path"] == "Canvas/Bar") {
            EXPECT_NEAR(o["fill"].get<double>(), 0.6, 1e-6);
        }
        if (o["path"] == "Canvas/Slider") sawSlider = true;
        if (o["path"] == "Canvas/Toggle") {
            // The JSON library compares numbers by value, so it does not matter whether the dump
            // writes the rectangle as integers or as decimals.
            EXPECT_EQ(o["rect"], nlohmann::json::parse("[180, 700, 300, 820]"));
        }
    }
    // An empty object list would skip every check in the loop; this flag makes that a failure.
    EXPECT_TRUE(sawSlider);
    // The size rules out an empty or token image file. A missing one makes file_size throw, which
    // fails the test as well.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}

TEST(DriverRun, ExitStatusTellsAFailedExpectationFromABrokenScript) {
    struct Case {
        std::string script, extra;
        int status;
        std::string says;
    };
    // Status 1 means that the script ran but the game did not meet it: a wrong value, a missing
    // object or a control that is not there. Status 2 means that the script or the options
    // themselves cannot be used. The last two cases have empty scripts because their fault is in
    // the arguments.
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

// The game with a script from a pipe, as an outside test program drives it.
class PipedGame {
public:
    // Two pipes are needed, one for each direction. If either cannot be made, the members keep
    // their -1 values, and the first Send fails instead of the constructor.
    PipedGame() {
        const auto dir = test::FreshDir("piped");
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        // The child puts its pipe ends on stdin and stdout, then closes its copies of the parent's
        // ends. If it kept its copy of the write end, its own stdin would never reach the end and
        // Close could not finish the script.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            // The arguments are passed as raw pointers, so these strings must stay alive until
            // execl replaces the process. execl returns only on failure; _exit then leaves at
            // once, without running the exit handlers inherited from the test program.
            const std::string profile = (dir / "profile").string();
            const std::string assets = std::string(VORNA_TEST_FIXTURES) + "/demo:" + VORNA_SOURCE_ASSETS;
            ::execl(VORNA_BINARY, VORNA_BINARY, "--headless", "--seed", "1", "--log", "quiet", "--fresh-profile",
                    "--profile", profile.c_str(), "--assets", assets.c_str(), "--scene", "Demo", "--script", "-",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent has closed the child's ends by now. Without that, the read side would not see
        // the end of output when the game exits.
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~PipedGame() {
        Close();
        if (fromGame_ >= 0) ::close(fromGame_);
        // After Wait the process id is free for reuse, so a signal could hit an unrelated process.
        // An unreaped game is killed and collected, which leaves no zombie behind when a test
        // stops early.
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Send(const std::string& line) {
        const std::string text = line + "\n";
        // A partial write counts as failure. So does a call after Close, because the descriptor is
        // then -1.
        return ::write(toGame_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next output line; empty when the game says nothing for a long while (it hangs).
    std::optional<std::string> ReadLine() {
        while (true) {
            // One read may bring several lines or only part of one. Given "a\nb", this returns "a"
            // and keeps "b" until its newline arrives, so the pipe is touched only when no full
            // line is buffered.
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromGame_, POLLIN, 0};
            // The limit is 30 seconds of silence for each poll, not for the whole line; every new
            // chunk starts it again.
            if (::poll(&p, 1, 30000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(fromGame_, chunk, sizeof chunk);
            // At the end of output a last piece without a newline stays in the buffer and is not
            // returned.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // A whole dump: it is printed as indented JSON that ends with a lone "}".
    std::optional<nlohmann::json> ReadDump() {
        std::string text;
        // Everything unread goes into the text, so earlier output lines must be taken with
        // ReadLine before a dump is read.
        while (auto line = ReadLine()) {
            text += *line + "\n";
            // Closing braces of inner objects are indented, so only the outermost one equals "}".
            // Parsing does not throw: malformed text comes back as a discarded JSON value in a
            // filled optional.
            if (*line == "}") return nlohmann::json::parse(text, nullptr, false);
        }
        return std::nullopt;
    }
    void Close() {
        // Closing the pipe is how the game learns that the script is over. The reset to -1 lets
        // the destructor call this again without closing a descriptor twice.
        if (toGame_ >= 0) ::close(toGame_);
        toGame_ = -1;
    }
    // Call Close first. Otherwise the game waits for another line while this waits for the game.
    int Wait() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        reaped_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int toGame_ = -1, fromGame_ = -1;
    std::string buffer_;
};

TEST(DriverStdin, EachLineRunsAsItArrivesSoTheAnswerCanBeReadBeforeTheNext) {
    PipedGame game;
    // The game is still waiting for its next line while we read each dump.
    ASSERT_TRUE(game.Send("pref-int Money 7"));
    ASSERT_TRUE(game.Send("dump"));
    const auto first = game.ReadDump();
    ASSERT_TRUE(first) << "no dump came back before the next line was sent";
    EXPECT_EQ((*first)["prefs"]["Money"], 7);
    // The baseline for the next dump. Only `frames 3` may advance the count before it, so the
    // second number must be exactly three higher.
    const int frame = (*first)["frame"].get<int>();

    ASSERT_TRUE(game.Send("pref-int Money 8"));
    ASSERT_TRUE(game.Send("frames 3"));
    ASSERT_TRUE(game.Send("dump --since-last"));
    const auto second = game.ReadDump();
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["prefs"]["Money"], 8);
    EXPECT_EQ((*second)["frame"].get<int>(), frame + 3);

    ASSERT_TRUE(game.Send("tap Canvas/Tap"));
    const auto tapped = game.ReadLine();
    ASSERT_TRUE(tapped);
    // rfind with position 0 looks only at the start of the line, so this is a prefix test.
    EXPECT_EQ(tapped->rfind("tap Canvas/Tap -> ", 0), 0u) << *tapped;

    game.Close();
    EXPECT_EQ(game.Wait(), 0);
}

TEST(DriverRun, NumbersOutsideWhatACommandCanUseAreScriptErrors) {
    // Each on line 2, after a line that holds, so the message must name the right line.
    const char* lines[] = {
        "wait nan",
        "wait inf",
        "wait 1e300",
        "wait -1",
        "frames 1e20",
        "frames -1",
        "frames 2.5",
        "frames 99999999999",
        "pref-int K 1e20",
        "pref-int K 2147483648",
        "pref-int K nan",
        "pref-int K 1.5",
        "seed 1e30",
        "seed -1",
        "seed nan",
        "clock +1e300",
        "clock +nan",
        "clock +-5",
        "slide Canvas/Slider nan",
        "slide Canvas/Slider 1e300",
        "set Params.levelCount 1e20",
        "set Params.boostGear nan",
    };
    for (const char* line : lines) {
        const RunResult r = RunScript(std::string("expect scene == Demo\n") + line + "\n");
        // Status 2 shows that the value was refused and not clamped or wrapped. For example,
        // 2147483648 is one more than a 32-bit int can hold, while 2147483647 is accepted below.
        EXPECT_EQ(r.status, 2) << line << "\n" << r.out;
        EXPECT_NE(r.out.find(":2: "), std::string::npos) << line << "\n" << r.out;
    }
    // The edges themselves are fine.
    const RunResult ok = RunScript(
        "pref-int K 2147483647\npref-int L -2147483648\nexpect pref K == 2147483647\n"
        "expect pref L == -2147483648\nseed 18446744073709551615\nframes 0\nwait 0\nclock +0.5\n");
    // The seed used here is the largest unsigned 64-bit number, so seeds must not pass through a
    // double or a signed type on the way.
    EXPECT_EQ(ok.status, 0) << ok.out;
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

// Runs the game on a profile with an empty script; the status and what it printed.
RunResult RunOnProfile(const std::filesystem::path& dir) {
    // Unlike RunScript, this leaves out --fresh-profile, because the store already in the
    // directory is what is being tested. Reading the script from /dev/null ends it at once, so the
    // game only starts and quits.
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --log quiet --profile " + dir.string() +
                            " --assets " + VORNA_TEST_FIXTURES + "/demo:" + VORNA_SOURCE_ASSETS +
                            " --scene Demo --script - </dev/null 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(ProfileTest, AStoreLockedByAnotherProgramIsWaitedForNotSetAside) {
    const auto dir = test::FreshDir("locked-profile");
    {
        std::string error;
        // The store lives only in this block, so it is closed before the other connection asks for
        // its exclusive lock.
        auto store = PrefStore::Open(dir, &error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Money", 240);
        store->SetInt("CurrentLevel", 31);
    }
    // Another program holds the file for longer than a moment (a backup, a second copy).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // In exclusive locking mode SQLite keeps the file lock after COMMIT, until the connection
    // closes. The write makes sure that the lock has really been taken.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT OR REPLACE INTO prefs (key, int, text) VALUES ('Tool', 1, NULL); COMMIT",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The main thread is blocked while the game runs, so another thread has to let go of the lock.
    // The game must then outwait a lock of about six seconds.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(6));
        sqlite3_close(other);
    });
    const RunResult r = RunOnProfile(dir);
    // Join before opening the store again, so that the lock is gone by then.
    release.join();
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    std::string error;
    auto store = PrefStore::Open(dir, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Money"), 240);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 31);
}

TEST(ProfileTest, AnUnreadablePreferenceFileIsKeptAsideAndTheGameStartsAfresh) {
    const auto dir = test::FreshDir("broken-profile");
    // SQLite rejects this text as a database. That is a different case from a locked file, which
    // must be left in place.
    std::ofstream(dir / "prefs.sqlite3") << "this is not a database, it is a note";
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --log quiet --profile " + dir.string() +
                            " --assets " + VORNA_TEST_FIXTURES + "/demo:" + VORNA_SOURCE_ASSETS +
                            " --scene Demo --script - </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 512> buf{};
    // The output is thrown away, but it still has to be read so that the game cannot block on a
    // full pipe.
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
            // The old file must survive unchanged under its new name, so that its contents could
            // still be recovered.
            EXPECT_EQ(text, "this is not a database, it is a note");
        }
    EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace vorna
