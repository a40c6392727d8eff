// The power quiz on its real scene: the tolerance, the marker, the entries and bad rows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "quiz/power/GameHpManager.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// False both for an inactive object and for a path that finds nothing. When an object in the scene
// is renamed, change its path here too, or the EXPECT_FALSE checks on it pass without testing
// anything.
bool Shown(GameHarness& h, const std::string& path) {
    GameObject* o = h.Find(path);
    return o && o->activeInHierarchy();
}

TEST(PowerAnswer, BothBoundsOfTheToleranceCount) {
    struct Case {
        float value;
        bool hardcore, right;
    };
    // With a true power of 300 the tolerance is 50 either way, or 25 in hardcore, and the bounds
    // themselves count. So 250 is right and 249.9 wrong, 275 is right in hardcore and 274.9 wrong,
    // and 250 turns wrong once hardcore is on.
    const Case cases[] = {{250, false, true},     {350, false, true}, {300, false, true}, {249.9f, false, false},
                          {350.1f, false, false}, {275, true, true},  {325, true, true},  {274.9f, true, false},
                          {325.1f, true, false},  {250, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GameHpManager::WithinTolerance(c.value, 300, c.hardcore), c.right) << c.value << " " << c.hardcore;
    // The marker sits at x 0 for 450 hp and moves one unit for each 1.4 hp: (520 - 450) / 1.4 =
    // 50.
    EXPECT_FLOAT_EQ(GameHpManager::MarkerX(450), 0);
    EXPECT_FLOAT_EQ(GameHpManager::MarkerX(520), 50);
}

TEST(PowerQuiz, AWrongAnswerMarksTheTruePowerAndConfirmingTwiceIsImpossible) {
    GameHarness h("four_answer");
    Params::maxCountCars = 2;  // always car 1, of 300 hp
    ASSERT_TRUE(h.Load("Game_Power"));
    GameHpManager* q = GameHpManager::instance.get();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->carHP, 300);
    EXPECT_TRUE(h.Get<Canvas>("Canvas")->inputEnabled);  // the slider moves at once
    EXPECT_TRUE(Shown(h, "Canvas/Game/Scale/Allowed50"));
    EXPECT_FALSE(Shown(h, "Canvas/Game/Scale/Allowed25"));
    // A tenth below the lower bound of 300 - 50 = 250, so the answer is only just wrong.
    q->slider->value = 249.9f;
    q->Answer();
    EXPECT_FALSE(Params::guess);
    EXPECT_EQ(q->answerMin, 250);
    EXPECT_EQ(q->answerMax, 350);
    EXPECT_FALSE(Shown(h, "Canvas/Game/Done"));
    EXPECT_FALSE(h.Get<Canvas>("Canvas")->inputEnabled);
    EXPECT_TRUE(Shown(h, "Canvas/Game/Scale/Slider/Reveal"));
    const Vec2 marker = h.Find("Canvas/Game/Scale/Slider/Reveal/Marker")->rect().anchoredPosition;
    // The marker shows the true 300 hp, not the 249.9 that was chosen: -150 / 1.4 is about -107,
    // left of the middle.
    EXPECT_NEAR(marker.x, (300 - 450) / 1.4f, 1e-3);
    EXPECT_FLOAT_EQ(marker.y, -70);
    EXPECT_EQ(h.Get<Image>("Canvas/Game/Scale/Slider/Handle")->sprite.path(), "images/icons/Slider_knob_white");
    // The exact power would be a right answer, so guess staying false shows that the second call
    // was ignored.
    q->slider->value = 300;
    q->Answer();
    EXPECT_FALSE(Params::guess);
    h.Wait(2.05);
    EXPECT_TRUE(Shown(h, "GameOverCanvas/GameOver/Screen"));
    EXPECT_TRUE(Shown(h, "GameOverCanvas/GameOver/Screen/Panel/Restart"));
}

TEST(PowerQuiz, HardcoreNarrowsTheToleranceAndShowsItsHint) {
    GameHarness h("four_answer");
    Params::maxCountCars = 2;
    Params::isHardcoreMode = true;
    ASSERT_TRUE(h.Load("Game_Power"));
    EXPECT_TRUE(Shown(h, "Canvas/Game/Scale/Allowed25"));
    EXPECT_FALSE(Shown(h, "Canvas/Game/Scale/Allowed50"));
    GameHpManager* q = GameHpManager::instance.get();
    // The upper hardcore bound, 300 + 25, which still counts as right.
    q->slider->value = 325;
    q->Answer();
    EXPECT_TRUE(Params::guess);
    EXPECT_EQ(q->answerMax, 325);
    EXPECT_TRUE(Shown(h, "Canvas/Game/Scale/Slider/Reveal/HardcoreMark"));
    EXPECT_FALSE(Shown(h, "Canvas/Game/Scale/Slider/Reveal/CommonMark"));
}

TEST(PowerQuiz, RowsWithoutAWholePowerOrYearAreNeverAsked) {
    GameHarness h("four_answer");
    Params::maxCountCars = 10;
    ASSERT_TRUE(h.Load("Game_Power"));
    GameHpManager* q = GameHpManager::instance.get();
    // Questions are drawn at random, so one draw proves little; over 300 draws a bad row that
    // could be asked would almost surely turn up. The count of 10 is an exclusive end, which
    // leaves rows 1 to 9.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(q->PrepareQuestion());
        EXPECT_NE(Params::car_index_1, 6);
        EXPECT_NE(Params::car_index_1, 7);
        EXPECT_GE(Params::car_index_1, 1);
        EXPECT_LE(Params::car_index_1, 9);
        EXPECT_EQ(Params::car_index_2, 0);
    }
    // A brand with nothing to ask falls back to the ladder with a warning.
    Params::isBrandCategory = true;
    Params::brandName = "TESTB";
    // Emptied first, so that the brand's name can only come from the warning of the next call.
    Log::Clear();
    ASSERT_TRUE(q->PrepareQuestion());
    EXPECT_TRUE(Log::Contains("TESTB"));
}

TEST(PowerQuiz, OnlyCarsTheSliderCanReachAreAsked) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Game_Power"));
    GameHpManager* q = GameHpManager::instance.get();
    // Read from the scene's own slider, so the check follows the range if the scene changes it.
    const float top = q->slider->maxValue;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(q->PrepareQuestion());
        EXPECT_LE(static_cast<float>(q->carHP), top) << Params::car_index_1;
        EXPECT_LT(Params::car_index_1, 970);
    }
}

TEST(PowerQuiz, BrandModeCanAskTheBrandsFirstRowAndHidesTheLevel) {
    GameHarness h("four_answer");
    // Brand mode has to be set before the load, because the level counter is checked straight
    // after it.
    Params::isBrandCategory = true;
    Params::brandName = "TESTA";
    ASSERT_TRUE(h.Load("Game_Power"));
    EXPECT_FALSE(Shown(h, "Canvas/TopBar/LevelCountObj"));
    bool first = false;
    // Stops at the first draw of row 1. If the draw skipped the brand's first row, all 200 tries
    // would run out and first would stay false.
    for (int i = 0; i < 200 && !first; ++i) {
        GameHpManager::instance->PrepareQuestion();
        first = Params::car_index_1 == 1;
    }
    EXPECT_TRUE(first);
}

}  // namespace
}  // namespace vorna
