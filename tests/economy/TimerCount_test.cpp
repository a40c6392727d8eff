// The refill wait of the real "Timer" scene: the saved pair, the countdown, the ways out.
#include "economy/TimerCount.h"

#include <gtest/gtest.h>

#include "economy/SavedWait.h"
#include "engine/core/Time.h"
#include "engine/platform/HouseAds.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;
using namespace std::chrono_literals;

class TimerTest : public ::testing::Test {
protected:
    // The clock shift is static and would outlive the fixture, so a test that moved the clock must
    // not hand its shift on to the next one.
    void TearDown() override { WallClock::ResetShift(); }
    void Enter() {
        // A failed ASSERT returns from Enter only; the calling test still runs on to its own
        // checks.
        ASSERT_TRUE(h.Load("Timer"));
        h.Frames(1);
    }
    std::string Shown() { return h.Get<Text>("Canvas/Waiting/Countdown")->text; }
    // The decoded value is dereferenced unchecked, so call this only while a wait is saved.
    double SavedLeft() { return *SavedWait::DecodeSeconds(Prefs::GetString(keys::SecLeft)); }
    void SaveAgo(double secondsLeft, std::chrono::seconds ago) {
        // Save stamps the present moment, so it has to come before the shift. Shifting first would
        // move both ends and no time would seem to have passed. A negative `ago` puts the saved
        // moment in the future.
        SavedWait::Save(secondsLeft);
        WallClock::Shift(ago);
    }

    GameHarness h;
};

TEST_F(TimerTest, AFreshWaitShowsEightMinutesCountsDownAndIsSavedAtOnce) {
    Enter();
    EXPECT_EQ(Shown(), "8:00");
    EXPECT_TRUE(Prefs::HasKey(keys::Time));
    EXPECT_DOUBLE_EQ(SavedLeft(), 480);
    // The count falls in whole seconds. The extra 0.05 makes sure the third step has happened: 480
    // - 3 = 477, shown as 7:57.
    h.Wait(3.05);
    EXPECT_EQ(Shown(), "7:57");
    h.Wait(60);
    EXPECT_EQ(Shown(), "6:57");
}

TEST_F(TimerTest, ASavedWaitResumesFromWhatIsLeft) {
    SaveAgo(100, 30s);
    Enter();
    // 100 saved less 30 gone leaves 70. The tolerance covers real time spent loading.
    EXPECT_NEAR(TimerCount::instance->secToWait, 70, 1);
    // The real clock moved on a little while the scene loaded.
    EXPECT_TRUE(Shown() == "1:10" || Shown() == "1:09") << Shown();
}

TEST_F(TimerTest, AnExpiredSavedWaitRefillsToFifteenAndGoesToTheMenu) {
    SaveAgo(100, 200s);
    // Start from zero, so that the 15 below can come only from the refill.
    Params::fuelCount = 0;
    Enter();
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(Params::fuelCount, 15);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 15);
    EXPECT_FALSE(Prefs::HasKey(keys::Time));
    EXPECT_FALSE(Prefs::HasKey(keys::SecLeft));
}

TEST_F(TimerTest, AClockSetBackCannotStretchTheWait) {
    // The saved moment now lies an hour ahead. Plain subtraction would give 300 + 3600 seconds;
    // the wait falls back to the full 480 instead.
    SaveAgo(300, -3600s);
    Enter();
    EXPECT_EQ(Shown(), "8:00");
}

TEST_F(TimerTest, PauseResumeAndQuitSaveTheCountAndTimeAwayCounts) {
    Enter();
    h.Wait(10.05);
    h.world().NotifyPause(true);
    // Ten whole steps were taken, so the saved value is exactly 470 and needs no tolerance.
    EXPECT_DOUBLE_EQ(SavedLeft(), 470);
    WallClock::Shift(60s);  // no frames run in the background
    h.world().NotifyPause(false);
    // Resuming takes the 60 seconds away off the saved 470 and stores the result again at once,
    // before any frame runs.
    EXPECT_NEAR(SavedLeft(), 410, 0.1);
    EXPECT_NEAR(TimerCount::instance->secToWait, 410, 0.1);
    h.Wait(5.05);
    h.world().NotifyQuit();
    EXPECT_NEAR(SavedLeft(), 405, 0.1);
}

TEST_F(TimerTest, AFocusChangeRecountsFromTheSavedPair) {
    Enter();
    h.Wait(2.05);
    WallClock::Shift(100s);  // the game was in the background, not paused
    h.world().NotifyFocus(true);
    // The recount starts from the 480 saved on entry, not from the 478 on display: 480 - 100 =
    // 380. Waiting in the harness advances frames, while the wall clock hardly moves.
    EXPECT_NEAR(TimerCount::instance->secToWait, 380, 0.1);
    SavedWait::Clear();
    h.world().NotifyFocus(false);
    // With no saved pair left, a focus change falls back to the full wait. Losing focus recounts
    // just as gaining it does.
    EXPECT_DOUBLE_EQ(TimerCount::instance->secToWait, 480);
}

TEST_F(TimerTest, TheWaitEndsOnceAndTheNextVisitStartsAFreshOne) {
    Enter();
    h.Wait(481);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 15);
    EXPECT_FALSE(Prefs::HasKey(keys::Time));
    h.world().NotifyPause(true);  // the finished wait is gone and saves nothing
    EXPECT_FALSE(Prefs::HasKey(keys::Time));
    // Any value but 15 would do here; a second refill on the next visit would overwrite it.
    Prefs::SetInt(keys::Fuel, 3);
    h.world().LoadScene("Timer");
    h.Frames(1);
    EXPECT_EQ(Shown(), "8:00");
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 3);
}

TEST_F(TimerTest, AFullTankCostsTwoHundredCoinsAndRefillsOnContinue) {
    Prefs::SetInt(keys::Fuel, 0);
    // One coin short of the price, so the tap must neither take money nor open the window.
    Prefs::SetInt(keys::Money, 199);
    Enter();
    h.Tap("Canvas/Waiting/FullTank");
    EXPECT_EQ(PlayerStats::money, 199);
    EXPECT_FALSE(h.Find("Popups/ContinueWindow")->activeSelf());

    PlayerStats::money = 200;
    h.Tap("Canvas/Waiting/FullTank");
    EXPECT_EQ(PlayerStats::money, 0);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 0);
    EXPECT_TRUE(h.Find("Popups/ContinueWindow")->activeSelf());
    // Paying only opens the window. The fuel is still 0 here and arrives with the tap on Continue
    // below.
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 0);

    h.Wait(0.5);
    h.Tap("Popups/ContinueWindow/Panel/Continue");
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 15);
    EXPECT_FALSE(Prefs::HasKey(keys::Time));
}

TEST_F(TimerTest, AWatchedRefuelVideoOpensTheContinueWindowWithoutFuelYet) {
    Prefs::SetInt(keys::Fuel, 0);
    Params::fuelCount = 0;
    Enter();
    h.Tap("Canvas/Waiting/Video");
    EXPECT_EQ(Params::adsPlacement, 1);
    ASSERT_TRUE(h.app().ads()->RewardedVideoOpen());
    EXPECT_FALSE(h.Find("Canvas/Waiting/NoVideo")->activeSelf());
    h.Wait(HouseAds::kVideoSeconds);
    h.Frames(1);
    EXPECT_TRUE(h.Find("Popups/ContinueWindow")->activeSelf());
    EXPECT_EQ(Params::adsPlacement, 0);
    // The refill itself is the continue control's.
    EXPECT_EQ(Params::fuelCount, 0);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 0);
    EXPECT_EQ(h.world().sceneName(), "Timer");
}

TEST(TimerFormat, MinutesAndTwoDigitSeconds) {
    // Fractions are dropped, not rounded: 70.4 gives 1:10 and 0.5 gives 0:00. Negative values stop
    // at 0:00.
    const std::pair<double, const char*> cases[] = {{480, "8:00"}, {479, "7:59"}, {70.4, "1:10"},
                                                    {59, "0:59"},  {0.5, "0:00"}, {-1, "0:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(TimerCount::Format(seconds), text) << seconds;
}

TEST(SavedMoment, ADateWrittenByAnotherRunReadsBackToTheSecond) {
    // 2026-01-01 00:00:00 UTC with the local-time mark, as a store from an earlier run holds it.
    const auto at = SavedWait::DecodeMoment("-8584343812854775808");
    ASSERT_TRUE(at);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(at->time_since_epoch()).count(), 1767225600);
    // Encoding gives back the very same text, so reading and rewriting a store does not alter the
    // moment in it.
    EXPECT_EQ(SavedWait::EncodeMoment(*at), "-8584343812854775808");
}

}  // namespace
}  // namespace vorna
