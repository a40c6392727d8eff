// The frame-time overlay: its text, its smoothing, and the key and setting that show it.
#include "ui/FPSDisplay.h"

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Selectable.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

TEST(FPSDisplay, FormatsMillisecondsAndWholeFrames) {
    EXPECT_EQ(FPSDisplay::Format(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.05f), "50.0 ms (20 fps)");
    EXPECT_EQ(FPSDisplay::Format(0), "0.0 ms (0 fps)");
}

TEST(FPSDisplay, TheKeyAndTheSettingSwitchTheOverlayOnEveryScreen) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    FPSDisplay* d = FPSDisplay::instance.get();
    ASSERT_NE(d, nullptr);
    GameObject* label = h.Find("FrameTime/Label");
    ASSERT_NE(label, nullptr);
    h.Frames(2);
    EXPECT_FALSE(label->activeSelf());
    // The smoothed time approaches the frame time a tenth of the way each frame.
    EXPECT_GT(d->deltaTime, 0);
    EXPECT_LT(d->deltaTime, 1.0f / 60);
    h.Frames(120);
    EXPECT_NEAR(d->deltaTime, 1.0f / 60, 1e-4f);

    h.app().events().KeyPress(Key::FrameTime);
    h.Frames(1);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(label->GetComponent<Text>()->text, "16.7 ms (60 fps)");
    EXPECT_EQ(Prefs::GetInt(FPSDisplay::kPrefKey), 1);
    EXPECT_TRUE(h.Get<Toggle>("Canvas/Menu/Settings/Sheet/FrameTimeRow/Switch")->isOn) << "the setting follows the key";

    // The overlay is kept: it stays on in the next scene and there is only one.
    ASSERT_TRUE(h.Load("Game"));
    h.Frames(1);
    EXPECT_EQ(FPSDisplay::instance.get(), d);
    EXPECT_TRUE(label->activeSelf());
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(1);
    EXPECT_EQ(h.world().FindObjectsOfType<FPSDisplay>().size(), 1u);

    // The settings switch turns it off and saves that.
    h.Get<Toggle>("Canvas/Menu/Settings/Sheet/FrameTimeRow/Switch")->SetIsOn(false);
    h.Frames(1);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(Prefs::GetInt(FPSDisplay::kPrefKey), 0);
}

}  // namespace
}  // namespace vorna
