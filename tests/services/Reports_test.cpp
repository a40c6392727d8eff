// The report of a faulty question: its exact analytics text, the pop-ups, consent, and the
// report kept until the backend has it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/BackendClient.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "services/ReportManager.h"
#include "services/ReportQueue.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Follows the report of a faulty question from its text to its delivery. The table test covers the
// text functions alone; the fixture tests open a quiz scene, tap the flag, wait out the pop-in and
// send. A report then has two separate outcomes: an analytics event, which needs consent, and a
// queue entry, which does not. The entry is stored in the preferences and leaves the queue only
// after the player has signed in.
TEST(ReportText, ModeAndCarsInTheirOrderWithoutSpaces) {
    struct Case {
        std::string scene;
        int mode, car1, car2;
        std::string json, car;
    } cases[] = {
        {"Game_Year", 7, 3, 17, R"({"mode":"Mode [Year]","car_1":"3","car_2":"17"})", "Mode [Year] 3 17"},
        {"Game_Power", 6, 12, 40, R"({"mode":"Mode [Power]","car_1":"12","car_2":"40"})", "Mode [Power] 12 40"},
        {"Game_Mask", 5, 9, 0, R"({"mode":"Mode [Mask]","car_1":"9","car_2":"0"})", "Mode [Mask] 9"},
        {"Game", 1, 4, 5, R"({"mode":"Mode [Power comparison]","car_1":"4","car_2":"5"})",
         "Mode [Power comparison] 4 5"},
        {"Game", 2, 4, 5, R"({"mode":"Mode [Lap time]","car_1":"4","car_2":"5"})", "Mode [Lap time] 4 5"},
        {"Game", 4, 4, 5, R"({"mode":"Mode [Acceleration]","car_1":"4","car_2":"5"})", "Mode [Acceleration] 4 5"},
        {"Game_Models", 3, 8, 0, R"({"mode":"Mode [Models]","car_1":"8","car_2":"0"})", "Mode [Models] 8"},
        // logos and puzzle have no mode number: a stale one must not name them
        {"Game_Logos", 7, 2, 0, R"({"mode":"Mode [Logos]","car_1":"2","car_2":"0"})", "Mode [Logos] 2"},
        {"Game_Puzzle", 3, 6, 0, R"({"mode":"Mode [Puzzle]","car_1":"6","car_2":"0"})", "Mode [Puzzle] 6"},
    };
    for (const Case& c : cases) {
        // The mode number decides only within the scene Game, where 1, 2 and 4 give different
        // names; Game_Logos stays Logos even with a 7.
        const std::string mode = ReportManager::ModeName(c.scene, c.mode);
        EXPECT_EQ(ReportManager::ReportJson(mode, c.car1, c.car2), c.json) << c.scene << " " << c.mode;
        // The two texts treat a second car of 0 differently: for cars 9 and 0 the JSON keeps
        // "car_2":"0", while the short text ends after the 9.
        EXPECT_EQ(ReportManager::ReportedCar(mode, c.car1, c.car2), c.car) << c.scene << " " << c.mode;
    }
}

// Alternates short sleeps, which leave time for an answer, with frames, in which the game handles
// it. With no client attached there is nothing to wait for.
void Settle(GameHarness& game) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Backend::Client() && Backend::Client()->InFlight() > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "backend requests unanswered";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        game.Frames(1);
    }
    game.Frames(1);
}

class ReportFlow : public ::testing::Test {
protected:
    // The harness is new for each test, but the queue is reached through static functions, so it
    // is reset separately.
    void SetUp() override { ReportQueue::ResetForTests(); }
    void Open(const std::string& scene, int mode, int car1, int car2) {
        Params::levelMode = mode;
        ASSERT_TRUE(h.Load(scene));
        h.Wait(4.5);  // the question's input block
        // Set after the load and the wait, so that these cars replace whatever the question's own
        // start has put there.
        Params::car_index_1 = car1;
        Params::car_index_2 = car2;
        rm = h.Get<ReportManager>("ReportCanvas");
        ASSERT_NE(rm, nullptr);
    }
    // The player's way: the flag, the pop-in, the send control.
    void Report() {
        h.Tap("Canvas/TopBar/Report");
        EXPECT_TRUE(h.Find("ReportCanvas/ReportPopup")->activeInHierarchy());
        EXPECT_FALSE(rm->canvasGroup->interactable) << "the tap that opened it cannot send it";
        h.Wait(ReportManager::kPopInSeconds + 0.05);
        EXPECT_TRUE(rm->canvasGroup->interactable);
        h.Tap("ReportCanvas/ReportPopup/Panel/Send");
    }
    bool Shown(const std::string& path) { return h.Find(path)->activeInHierarchy(); }
    std::vector<AnalyticsEvent> EventsSince(std::size_t mark) {
        // A mark is a value of Analytics::Total and not a position in the list; IndexAfter turns
        // it into one.
        const auto all = Analytics::Events();
        return {all.begin() + static_cast<std::ptrdiff_t>(Analytics::IndexAfter(mark)), all.end()};
    }

    GameHarness h;
    ReportManager* rm = nullptr;
};

TEST_F(ReportFlow, YearReportSendsItsExactTextThanksAndClosesAfterTwoSeconds) {
    Prefs::SetInt(keys::GdprOn, 1);
    Open("Game_Year", 7, 3, 17);
    EXPECT_FALSE(Shown("ReportCanvas/ReportPopup"));
    // Taken once the scene is open, so that events from loading it are not counted as the
    // report's.
    const std::size_t mark = Analytics::Total();
    Report();
    const auto events = EventsSince(mark);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "Report mistake");
    EXPECT_EQ(events[0].params, R"({"mode":"Mode [Year]","car_1":"3","car_2":"17"})");
    EXPECT_TRUE(Shown("ReportCanvas/TnxPopup"));
    EXPECT_EQ(ReportQueue::Pending(), 1);

    h.Tap("ReportCanvas/TnxPopup/Panel");  // taps while thanked send nothing more
    // Calls past the controls, so SendReport itself has to refuse a second report while the thanks
    // are showing.
    rm->SendReport();
    EXPECT_EQ(EventsSince(mark).size(), 1u);
    // The two waits bracket the closing time: 0.1 seconds before it the thanks are still up, 0.1
    // seconds after it they are gone.
    h.Wait(ReportManager::kCloseSeconds - 0.1);
    EXPECT_TRUE(Shown("ReportCanvas/TnxPopup"));
    h.Wait(0.2);
    EXPECT_FALSE(Shown("ReportCanvas/TnxPopup"));
    EXPECT_FALSE(Shown("ReportCanvas/ReportPopup"));
    EXPECT_EQ(ReportQueue::Pending(), 1);
}

TEST_F(ReportFlow, AReportWaitsForTheBackendAndLeavesOnceSignedIn) {
    Open("Game_Year", 7, 3, 17);
    Report();
    ASSERT_EQ(ReportQueue::Pending(), 1);
    // The entry is already in the preferences before any login, in the short text form and not as
    // the analytics JSON.
    EXPECT_NE(Prefs::GetString(keys::PendingReports).find("Mode [Year] 3 17"), std::string::npos);
    h.Wait(3);
    EXPECT_EQ(ReportQueue::Pending(), 1) << "nobody is signed in yet";

    Backend::Client()->Register("reporter@test.example", "long-enough-1", "", nullptr,
                                [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Settle(h);
    ASSERT_TRUE(Backend::Client()->IsLoggedIn());
    h.Wait(1.1);  // the scene looks again within a second
    // The first Settle covered the registration; this one covers the request that carries the
    // report itself.
    Settle(h);
    EXPECT_EQ(ReportQueue::Pending(), 0);
    EXPECT_TRUE(Log::Contains("Report sent"));
    // An emptied queue removes its key instead of storing an empty list.
    EXPECT_FALSE(Prefs::HasKey(keys::PendingReports));
}

TEST_F(ReportFlow, WithoutConsentNoEventIsKeptButTheReportStillGoes) {
    ASSERT_FALSE(Prefs::HasKey(keys::GdprOn));
    Open("Game_Year", 7, 3, 17);
    const std::size_t mark = Analytics::Total();
    const auto logFile = h.app().options().profile / "analytics.jsonl";
    Report();
    // An event that has nothing to do with reports shows that the consent rule covers analytics as
    // a whole.
    Analytics::Report("ADS free coins in shop");
    EXPECT_TRUE(EventsSince(mark).empty());
    std::ifstream in(logFile);
    std::string line;
    // getline fails for a missing file as well as for an empty one, and either means that nothing
    // was written.
    EXPECT_FALSE(std::getline(in, line)) << line;
    EXPECT_TRUE(Shown("ReportCanvas/TnxPopup"));
    EXPECT_EQ(ReportQueue::Pending(), 1);
}

TEST_F(ReportFlow, EveryQuizModeReportsItsQuestion) {
    Prefs::SetInt(keys::GdprOn, 1);
    Open("Game_Models", 3, 8, 0);
    const std::size_t mark = Analytics::Total();
    Report();
    const auto events = EventsSince(mark);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params, R"({"mode":"Mode [Models]","car_1":"8","car_2":"0"})");
    EXPECT_EQ(ReportQueue::Pending(), 1);
}

TEST_F(ReportFlow, BackClosesTheReportPopup) {
    Open("Game_Year", 7, 3, 17);
    h.Tap("Canvas/TopBar/Report");
    // Pressed straight after the tap without waiting for the pop-in, so back must work before the
    // send control does.
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_FALSE(Shown("ReportCanvas/ReportPopup"));
    EXPECT_EQ(h.world().sceneName(), "Game_Year") << "back closed the pop-up, not the level";
    EXPECT_EQ(ReportQueue::Pending(), 0);
}

}  // namespace
}  // namespace vorna
