// The back key: the open popup closes first, else the screen's fallback, else leaving.
#include "ui/BackKey.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace vorna {
namespace {

// Presses the back key three times with a popup and a sheet both open, stepping the world once
// after each press. Each route's listener hides its own object, so that route no longer applies on
// the next press: popup, then sheet, then the request to quit.
TEST(BackKeyTest, FirstApplyingRouteRunsThenTheFallbackThenLeaving) {
    Time::Reset();
    World world;
    EventSystem events(world);
    GameObject* popup = world.CreateObject("Popup");
    GameObject* sheet = world.CreateObject("Sheet");
    auto* back = world.CreateObject("Logic")->AddComponent<BackKey>();
    std::vector<std::string> calls;
    BackRoute closePopup;
    closePopup.whenActive = popup;
    closePopup.call.AddListener([&] {
        calls.push_back("popup");
        popup->SetActive(false);
    });
    BackRoute closeSheet;
    closeSheet.whenActive = sheet;
    closeSheet.call.AddListener([&] {
        calls.push_back("sheet");
        sheet->SetActive(false);
    });
    // Order is priority: both objects are active at the first press, yet only the popup's route
    // runs.
    back->routes = {closePopup, closeSheet};
    back->quitWhenNothingElse = true;
    for (int i = 0; i < 3; ++i) {
        events.KeyPress(Key::Back);
        world.Step(1.0 / 60);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"popup", "sheet"}));
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace vorna
