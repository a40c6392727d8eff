// The developer panel: absent from a player's build, and what its actions write.
#include "ui/DevMenu.h"

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "ui/DEVTest.h"

namespace vorna {
namespace {
using test::GameHarness;

// The setting is written before the scene loads. The panel is looked for by name and by component,
// so renaming the object would not hide its presence.
TEST(DevMenu, APlayersBuildHasNoDeveloperControls) {
    GameHarness h;
    Settings::Set(DevMenu::kSetting, "0");
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(1);
    EXPECT_EQ(h.Find("DevTools"), nullptr);
    EXPECT_EQ(h.world().FindObjectOfType<DevMenu>(true), nullptr);
}

TEST(DevMenu, ActionsWriteTheirKeysAndSaturate) {
    GameHarness h;
    Settings::Set(DevMenu::kSetting, "1");
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(1);
    ASSERT_NE(h.Find("DevTools/Open"), nullptr);
    h.Tap("DevTools/Open");
    ASSERT_TRUE(h.Find("DevTools/Panel")->activeSelf());
    DevMenu* dev = h.world().FindObjectOfType<DevMenu>();
    ASSERT_NE(dev, nullptr);

    // The sums are checked relative to this, so the test does not depend on the starting money.
    const int money = PlayerStats::money;
    h.Tap("DevTools/Panel/Sheet/Coins");
    EXPECT_EQ(PlayerStats::money, money + 1000);
    EXPECT_EQ(Prefs::GetInt(keys::Money), money + 1000);
    // Adding 1000 here would pass the largest 32-bit int by 353, so the sum has to stop at
    // 2147483647 instead of wrapping to a negative amount.
    PlayerStats::money = 2147483000;
    dev->Add1000();
    EXPECT_EQ(PlayerStats::money, 2147483647);

    // The action adds 50: 3 becomes 53, in memory and in the stored key alike.
    Params::levelDuelCount = 3;
    h.Tap("DevTools/Panel/Sheet/DuelLevel");
    EXPECT_EQ(Params::levelDuelCount, 53);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentDuelLevel), 53);

    // The exact amount is left open; it must be above zero and equal to the stored one.
    Params::fuelCount = 0;
    h.Tap("DevTools/Panel/Sheet/Fuel");
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), Params::fuelCount);
    EXPECT_GT(Params::fuelCount, 0);

    // This action is checked through the stored key alone: 7 plus 10 gives 17.
    Prefs::SetInt(keys::CurrentLevel, 7);
    h.Tap("DevTools/Panel/Sheet/Levels");
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 17);

    h.Tap("DevTools/Panel/Sheet/HideToolBar");
    EXPECT_FALSE(h.Find("Canvas/Menu/Home/TopBar")->activeSelf());
    h.Tap("DevTools/Panel/Sheet/HidePanels");
    EXPECT_FALSE(h.Find("Canvas/Menu/Home/Emblem")->activeSelf());
    EXPECT_FALSE(h.Find("Canvas/Menu/Home/Title")->activeSelf());
    // The play button has to survive hiding the panels, or the menu could not start a game.
    EXPECT_TRUE(h.Find("Canvas/Menu/Home/Play")->activeSelf());

    h.Tap("DevTools/Panel/Sheet/Close");
    EXPECT_FALSE(h.Find("DevTools/Panel")->activeSelf());
}

}  // namespace
}  // namespace vorna
