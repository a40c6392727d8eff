// The view shake: shakes that add up, the view coming back still, the reduced-motion
// setting, and the shake on a wrong quiz answer.
#include "ui/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/Prefs.h"
#include "quiz/models/AnswerModelsManager.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Runs one frame before returning, so a test gets a component that has already been through a
// frame. The position given here is the resting place that the view must come back to.
CameraShake* MakeShake(GameHarness& h, Vec2 at = {0, 0}) {
    GameObject* o = h.world().CreateObject("View");
    o->rect().anchoredPosition = at;
    auto* s = o->AddComponent<CameraShake>();
    h.Frames(1);
    return s;
}

// Returns 0 for a view that is already still. The cap ends the loop if a shake never stops; the
// count is then 100000 and it is up to the caller to notice.
int FramesUntilStill(GameHarness& h, const CameraShake& s) {
    int n = 0;
    while (s.isRunning && n < 100000) {
        h.Frames(1);
        ++n;
    }
    return n;
}

// A single shake is timed first on a view of its own, as the yardstick for the doubled one.
TEST(CameraShake, ASecondShakeLengthensAndStrengthensTheRunningOne) {
    GameHarness h;
    CameraShake* alone = MakeShake(h);
    alone->ShakeCamera(2, 0.5f);
    const int aloneFrames = FramesUntilStill(h, *alone);

    CameraShake* s = MakeShake(h, {30, -40});
    s->ShakeCamera(2, 0.5f);
    // Twenty frames at 60 a second are a third of a second, so the half-second shake is still
    // running when the second call comes.
    h.Frames(20);
    ASSERT_TRUE(s->isRunning);
    const float amountBefore = s->shakeAmount, durationBefore = s->shakeDuration;
    EXPECT_LT(durationBefore, 0.5f);
    // The second call adds to what is left at this moment, not to the first call's full values,
    // and the start values are set again to the new sums.
    s->ShakeCamera(2, 0.5f);
    EXPECT_FLOAT_EQ(s->shakeAmount, amountBefore + 2);
    EXPECT_FLOAT_EQ(s->shakeDuration, durationBefore + 0.5f);
    EXPECT_FLOAT_EQ(s->startAmount, s->shakeAmount);
    EXPECT_FLOAT_EQ(s->startDuration, s->shakeDuration);

    // One shake goes on: it moves the view every frame and never more than the amount allows.
    bool moved = false;
    // Starts at 20 to include the frames run before the second call, so the total compares with
    // aloneFrames.
    int frames = 20;
    while (s->isRunning && frames < 100000) {
        // Read before the frame runs, since the amount may change during it.
        const float limit = s->shakeAmount;
        h.Frames(1);
        ++frames;
        EXPECT_LE(std::fabs(s->localRotation.x), limit + 1e-4f);
        EXPECT_LE(std::fabs(s->localRotation.y), limit + 1e-4f);
        EXPECT_EQ(s->localRotation.z, 0);
        moved = moved || s->rect().anchoredPosition.x != 30 || s->rect().anchoredPosition.y != -40;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(frames, aloneFrames) << "the added shake must outlast a single one";
    // And the view comes back exactly where it was.
    EXPECT_EQ(s->rect().anchoredPosition.x, 30);
    EXPECT_EQ(s->rect().anchoredPosition.y, -40);
    EXPECT_EQ(s->localRotation.x, 0);
    EXPECT_EQ(s->localRotation.y, 0);
}

TEST(CameraShake, SmoothShakesEaseTowardTheTurnAndHidingTheViewStopsIt) {
    GameHarness h;
    CameraShake* s = MakeShake(h, {5, 5});
    s->smooth = true;
    s->ShakeCamera(3, 1);
    // With an amount of 3, a frame of 1/60 s and a factor of 5, the turn may reach at most 3 * 5 /
    // 60 = 0.25.
    h.Frames(1);
    // The first smooth step covers only frame time x smoothAmount of the turn.
    EXPECT_LE(std::fabs(s->localRotation.x), 3 * (1.0f / 60) * 5 + 1e-4f);
    h.Frames(10);
    // Hidden about eleven frames into a one-second shake. No frame runs before the checks, so
    // hiding itself must stop the shake and restore the position.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isRunning);
    EXPECT_EQ(s->rect().anchoredPosition.x, 5);
    EXPECT_EQ(s->rect().anchoredPosition.y, 5);
    s->gameObject()->SetActive(true);
    s->ShakeCamera();
    EXPECT_TRUE(s->isRunning) << "a hidden and shown view shakes again";
}

TEST(CameraShake, ReducedMotionMeansNoShakeAtAll) {
    GameHarness h;
    Prefs::SetInt(CameraShake::kReducedMotionKey, 1);
    CameraShake* s = MakeShake(h, {0, 0});
    s->ShakeCamera(5, 2);
    h.Frames(5);
    EXPECT_FALSE(s->isRunning);
    EXPECT_EQ(s->shakeDuration, 0);
    EXPECT_EQ(s->rect().anchoredPosition.x, 0);
    EXPECT_EQ(s->rect().anchoredPosition.y, 0);
    Prefs::SetInt(CameraShake::kReducedMotionKey, 0);
    // The same component obeys the changed setting on the next call, without being created again.
    s->ShakeCamera(5, 2);
    EXPECT_TRUE(s->isRunning);
}

TEST(CameraShake, AWrongQuizAnswerShakesTheScreenAndARightOneDoesNot) {
    // A new harness for each case keeps the first answer and its shake out of the second.
    for (bool right : {true, false}) {
        GameHarness h("four_answer");
        ASSERT_TRUE(h.Load("Game_Models"));
        CameraShake* s = h.Get<CameraShake>("Canvas");
        ASSERT_NE(s, nullptr);
        h.Wait(3.6);
        const int a = Params::correctModelAnswer;
        // The remainder keeps the wrong choice within 0 to 3: for a correct answer of 3 it picks
        // 0.
        AnswerModelsManager::instance.get()->ChooseCar(right ? a : (a + 1) % 4);
        h.Frames(2);
        EXPECT_EQ(s->isRunning, !right);
        h.Wait(4);
        EXPECT_FALSE(s->isRunning);
        EXPECT_EQ(s->rect().anchoredPosition.x, 0);
        EXPECT_EQ(s->rect().anchoredPosition.y, 0);
    }
}

}  // namespace
}  // namespace vorna
