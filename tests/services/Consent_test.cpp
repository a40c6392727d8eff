// The consent switch of the settings panel and what analytics does with the choice.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "services/PermissionManager.h"
#include "state/Keys.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Drives the consent switch through real taps and checks three things that have to agree: the
// switch's state, the stored key, and whether analytics keeps an event. The fixture opens the
// settings sheet first, and the switch is looked up only after that. Withdrawing consent deletes
// the key rather than storing 0, so a missing key and a refusal are the same state.
constexpr const char* kSwitch = "Canvas/Menu/Settings/Sheet/ConsentRow/Switch";

class ConsentTest : public ::testing::Test {
protected:
    void OpenSettings() {
        Prefs::SetInt(keys::Complete_Tutorial, 1);
        ASSERT_TRUE(h.Load("Main_menu"));
        h.Frames(2);
        h.Tap("Canvas/Menu/Home/TopBar/Settings");
        h.Wait(0.5);
    }
    Toggle* Switch() { return h.Get<Toggle>(kSwitch); }
    // Reports a real event and compares the running total before and after, so the answer comes
    // from analytics itself and not from the stored key.
    bool Kept(const char* event) {
        const std::size_t mark = Analytics::Total();
        Analytics::Report(event);
        return Analytics::Total() > mark;
    }
    GameHarness h;
};

TEST_F(ConsentTest, TheSwitchWritesAndDeletesTheKeyAndAnalyticsFollowsIt) {
    OpenSettings();
    ASSERT_NE(Switch(), nullptr);
    EXPECT_FALSE(Switch()->isOn) << "no key, no consent";
    EXPECT_FALSE(Kept("probe while off"));

    h.Tap(kSwitch);
    EXPECT_TRUE(Switch()->isOn);
    EXPECT_EQ(Prefs::GetInt(keys::GdprOn, 0), 1);
    EXPECT_TRUE(Log::Contains("Iron contest true"));
    EXPECT_TRUE(Kept("probe while on"));

    h.Tap(kSwitch);
    EXPECT_FALSE(Switch()->isOn);
    EXPECT_FALSE(Prefs::HasKey(keys::GdprOn));
    EXPECT_TRUE(Log::Contains("Iron contest false"));
    EXPECT_FALSE(Kept("probe after withdrawing"));
}

TEST_F(ConsentTest, AStoredConsentShowsTheSwitchOnAtStart) {
    // The key is stored before the menu loads, because the test is about what the switch makes of
    // a choice it finds at start.
    Prefs::SetInt(keys::GdprOn, 1);
    OpenSettings();
    EXPECT_TRUE(Switch()->isOn);
    EXPECT_TRUE(h.Find(std::string(kSwitch) + "/On")->activeInHierarchy());
    EXPECT_EQ(Prefs::GetInt(keys::GdprOn, 0), 1) << "showing the choice does not write it";
}

}  // namespace
}  // namespace vorna
