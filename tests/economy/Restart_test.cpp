// The real game as separate processes on one profile: what was bought is there after a
// restart, and a game killed at random moments while buying and spending fuel pays every
// purchase the store took exactly once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <random>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "engine/store/LocalReceiptStore.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::FreshDir;

const std::string kArgs = std::string(" --headless --log quiet --assets ") + VORNA_TEST_FIXTURES +
                          "/comparison:" + VORNA_SOURCE_ASSETS + " --profile ";

struct GameRun {
    int status = -1;
    std::string out;
};

GameRun RunScript(const std::filesystem::path& profile, const std::string& script) {
    const auto file = profile.parent_path() / "script.vs";
    std::ofstream(file) << script;
    const std::string cmd =
        std::string(VORNA_BINARY) + kArgs + profile.string() + " --script " + file.string() + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

const char* kOpenShop = R"(load Main_menu
frames 3
pref-int Complete_Tutorial 1
press MenuManager.OpenShop
wait 0.4
)";

std::string BuyLines(const char* operation) {
    return std::string("press PurchaserManager.") + operation +
           "\npress LocalStore.Confirm\ncall Logic IAPmanager.ClosePopups\n";
}

TEST(Restart, EveryProductBoughtInTheShopIsThereAfterARestart) {
    const auto profile = FreshDir("restart") / "profile";
    std::string buy = kOpenShop;
    for (const char* op : {"Buy1000Coins", "Buy1500Coins_Fuel", "BuyNoAds", "BuyVIP"}) buy += BuyLines(op);
    buy += "expect pref Money == 2520\n";
    const GameRun first = RunScript(profile, buy);
    ASSERT_EQ(first.status, 0) << first.out;

    const GameRun second = RunScript(profile, std::string(kOpenShop) + R"(expect PlayerStats.money == 2520
expect pref Fuel == 115
expect text Canvas/Menu/Home/TopBar/MoneyBar/FuelCount == 115
expect text Canvas/Menu/Home/TopBar/MoneyBar/CoinCount == 2520
expect pref noads == 1
expect pref vip == 1
expect interactable Popups/ShopPopup/Panel/Vip == false
expect interactable Popups/ShopPopup/Panel/NoAdsRow == false
expect text price_vip == READY
expect text price_noads == READY
)");
    EXPECT_EQ(second.status, 0) << second.out;
}

// One round of the trial script: two purchases and a failed level that spends fuel.
std::string TrialRound() {
    return std::string(kOpenShop) + BuyLines("Buy1000Coins") + BuyLines("Buy1500Coins_Fuel") +
           R"(set Params.maxCountCars 1
set Params.levelMode 1
load Game
set Params.guess false
call GameOverCanvas/GameOver GameOver.ShowGameOverScreen
frames 2
)";
}

TEST(KillDuringPurchases, EveryPurchaseTheStoreTookIsPaidExactlyOnce) {
    const auto profile = FreshDir("kill") / "profile";
    std::filesystem::create_directories(profile);
    constexpr int kTrials = 12;
    constexpr int kRounds = 6;
    std::mt19937 rng(7);
    ::signal(SIGPIPE, SIG_IGN);  // the writer may outlive the killed game
    int spendsSent = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        int in[2], out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        const std::string bin = VORNA_BINARY;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            const std::string assets = std::string(VORNA_TEST_FIXTURES) + "/comparison:" + VORNA_SOURCE_ASSETS;
            ::execl(bin.c_str(), bin.c_str(), "--headless", "--log", "quiet", "--seed", "1", "--assets", assets.c_str(),
                    "--profile", profile.c_str(), "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        std::string script;
        for (int r = 0; r < kRounds; ++r) script += TrialRound();
        spendsSent += kRounds;
        // Written while the game runs; a full pipe just blocks until the game reads on.
        std::thread writer([fd = in[1], script] {
            std::size_t done = 0;
            while (done < script.size()) {
                const ssize_t n = ::write(fd, script.data() + done, script.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
        // The kill lands after a random number of taps (so inside the buying and spending,
        // however fast this build runs), a random moment later.
        const int taps = std::uniform_int_distribution<int>(1, 6 * kRounds)(rng);
        int seen = 0;
        std::string tail;
        std::array<char, 4096> buf{};
        while (seen < taps) {
            const ssize_t n = ::read(out[0], buf.data(), buf.size());
            if (n <= 0) break;
            tail.append(buf.data(), static_cast<std::size_t>(n));
            for (std::size_t at; (at = tail.find("tap ")) != std::string::npos;) {
                ++seen;
                tail.erase(0, at + 4);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out[0]);
        writer.join();
    }
    // A last start delivers whatever a kill left unfinished.
    const GameRun settle = RunScript(profile, "load Main_menu\nframes 5\n");
    ASSERT_EQ(settle.status, 0) << settle.out;

    auto receipts = LocalReceiptStore::Open(profile / "prefs.sqlite3", nullptr);
    auto prefs = PrefStore::Open(profile, nullptr);
    ASSERT_TRUE(receipts && prefs);
    int coins = 0, packs = 0;
    const auto ledger = prefs->LedgerEntries();
    for (const Receipt& r : receipts->Receipts()) {
        EXPECT_TRUE(r.completed) << r.transactionId;
        EXPECT_EQ(std::count(ledger.begin(), ledger.end(), r.transactionId), 1) << r.transactionId;
        (r.productId == "vorna_coins_1000" ? coins : packs) += 1;
    }
    EXPECT_EQ(ledger.size(), receipts->Receipts().size());
    EXPECT_GT(coins + packs, 0) << "no trial got as far as a purchase";
    EXPECT_EQ(prefs->GetInt("Money"), 20 + 1000 * coins + 1500 * packs);
    const int fuel = prefs->GetInt("Fuel", 15);
    EXPECT_LE(fuel, 15 + 100 * packs);
    EXPECT_GE(fuel, 15 + 100 * packs - spendsSent);
    std::printf("kill trials: %d, purchases paid: %d + %d, fuel %d\n", kTrials, coins, packs, fuel);
}

// The game runs `script` from standard input and is killed with SIGKILL as soon as it
// has dumped its state after the script's last line: whatever that line left unsaved is lost.
void KillAfter(const std::filesystem::path& profile, const std::string& script) {
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const std::string bin = VORNA_BINARY;
    const std::string assets = std::string(VORNA_TEST_FIXTURES) + "/comparison:" + VORNA_SOURCE_ASSETS;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        ::execl(bin.c_str(), bin.c_str(), "--headless", "--log", "quiet", "--assets", assets.c_str(), "--profile",
                profile.c_str(), "--script", "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const std::string all = script + "dump\n";
    ASSERT_EQ(::write(in[1], all.data(), all.size()), static_cast<ssize_t>(all.size()));
    std::string seen;
    std::array<char, 4096> buf{};
    // Standard input stays open, so the game waits for a next line and is killed there.
    while (seen.find("\"analytics\"") == std::string::npos) {
        const ssize_t n = ::read(out[0], buf.data(), buf.size());
        if (n <= 0) break;
        seen.append(buf.data(), static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    EXPECT_NE(seen.find("\"analytics\""), std::string::npos) << seen;
}

TEST(KillOnTheWayToTheFuelWait, TheNextStartShowsTheRunningWait) {
    const auto profile = FreshDir("kill-fuel") / "profile";
    // The last fuel spent on a failed level; killed before the wait screen comes.
    KillAfter(profile, R"(load Main_menu
frames 3
pref-int Complete_Tutorial 1
pref-int Fuel 1
set Params.maxCountCars 1
set Params.levelMode 1
load Game
set Params.guess false
call GameOverCanvas/GameOver GameOver.ShowGameOverScreen
frames 2
expect pref Fuel == 0
expect scene == Game
)");
    const GameRun next = RunScript(profile, R"(load Main_menu
frames 3
expect scene == Timer
expect pref Fuel == 0
expect pref SecLeft != (absent)
)");
    EXPECT_EQ(next.status, 0) << next.out;
}

}  // namespace
}  // namespace vorna
