// The comparison quiz on the real "Game" scene: draws, windows, the input block, the
// count-up and the reveal.
#include <gtest/gtest.h>

#include "engine/anim/Effects.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "quiz/compare/AnswerManager.h"
#include "quiz/compare/CountUp.h"
#include "quiz/compare/GameManager.h"
#include "state/Params.h"
#include "support/GameHarness.h"
#include "tables/CsvManager.h"

namespace vorna {
namespace {
using test::GameHarness;

// A missing text gives a marker instead of a null dereference, so a wrong path shows up readably
// in the failure.
std::string TextAt(GameHarness& h, const std::string& path) {
    Text* t = h.Get<Text>(path);
    return t ? t->text : "<no text>";
}

TEST(CountUpFormat, ShowsEachModeAsThePlayerReadsIt) {
    struct Case {
        int mode, value;
        CountPhase phase;
        const char* shown;
    };
    // Mode 2 splits off the last two digits and mode 4 the last one: 705 reads "7:05" and 42 reads
    // "4.2". The fast phase of mode 2 skips the padding, hence "7:5". For small negative values
    // the sign stays behind the separator.
    const Case cases[] = {
        {1, 612, CountPhase::Slow, "612"},    {2, 705, CountPhase::Slow, "7:05"}, {2, 705, CountPhase::Fast, "7:5"},
        {2, 1250, CountPhase::Slow, "12:50"}, {4, 42, CountPhase::Slow, "4.2"},   {4, 45, CountPhase::Fast, "4.5"},
        {4, -3, CountPhase::Slow, "0.-3"},    {2, -5, CountPhase::Slow, "0:-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCountValue(c.mode, c.value, c.phase), c.shown) << c.mode << " " << c.value;
}

TEST(ComparisonDifficulty, WindowNarrowsWithTheLevel) {
    GameHarness h;
    struct Case {
        int level, rangeBefore, lo, hi;  // range after, inclusive bounds
    };
    // Up to level 20 the range is left as found, so 25 stays 25 and is not widened to 80. Levels
    // 21 to 40 set 60, levels 41 to 80 set 25, and above that a value from 3 to 14 is drawn.
    const Case cases[] = {{1, 80, 80, 80},  {20, 80, 80, 80}, {20, 25, 25, 25}, {21, 80, 60, 60}, {40, 80, 60, 60},
                          {41, 80, 25, 25}, {80, 80, 25, 25}, {81, 80, 3, 14},  {500, 80, 3, 14}};
    GameManager gm;
    for (const Case& c : cases) {
        Params::levelCount = c.level;
        for (int i = 0; i < 50; ++i) {
            // The range is put back before each call because the call overwrites it. Fifty rounds
            // give the random case above level 80 a chance to leave its bounds.
            Params::range = c.rangeBefore;
            gm.CheckDifficult();
            EXPECT_GE(Params::range, c.lo) << c.level;
            EXPECT_LE(Params::range, c.hi) << c.level;
        }
    }
}

TEST(ComparisonDraw, SecondCarStaysInsideTheWindowAndPairsNeverTie) {
    GameHarness h;
    Params::levelMode = 1;
    ASSERT_TRUE(h.Load("Game"));
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    for (int level : {20, 21, 41}) {
        Params::levelCount = level;
        // Level 20 keeps whatever range it finds, so the starting value must be set here for the
        // expected window of 80 to hold.
        Params::range = 80;
        const int half = level <= 20 ? 80 : level <= 40 ? 60 : 25;
        for (int i = 0; i < 200; ++i) {
            gm->PrepareLevel_1();
            // The window includes its lower end but not its upper one: at level 41, a first car of
            // 100 allows a second from 75 to 124.
            EXPECT_GE(gm->index2, gm->index1 - half);
            EXPECT_LT(gm->index2, gm->index1 + half);
            EXPECT_GE(gm->index1, 1);
            EXPECT_LE(gm->index1, 970);
            // The shown values are compared rather than the ids, since two different cars with
            // equal power would also make a tie.
            EXPECT_NE(gm->hp1->text, gm->hp2->text) << gm->index1 << " " << gm->index2;
            EXPECT_EQ(Params::car_index_1, gm->index1);
            EXPECT_EQ(Params::car_index_2, gm->index2);
        }
    }
}

TEST(ComparisonDraw, LapTimesIgnoreTheWindow) {
    GameHarness h;
    Params::levelMode = 2;
    Params::levelCount = 100;
    // A window of 3 would keep the two indexes close together. A gap above 20 among the draws
    // therefore shows that mode 2 ignores it, and the final check shows that it leaves the range
    // untouched.
    Params::range = 3;
    ASSERT_TRUE(h.Load("Game"));
    GameManager* gm = GameManager::instance.get();
    int widest = 0;
    for (int i = 0; i < 200; ++i) {
        gm->PrepareLevel_2();
        EXPECT_GE(gm->index1, 1);
        EXPECT_LE(gm->index1, 89);
        EXPECT_LE(gm->index2, 89);
        widest = std::max(widest, std::abs(gm->index1 - gm->index2));
    }
    EXPECT_GT(widest, 20);
    EXPECT_EQ(Params::range, 3);
}

TEST(ComparisonDraw, HardcorePairsComeFromOneGroupWithDifferentValues) {
    GameHarness h;
    Params::levelMode = 1;
    // Must be set before loading, because loading the scene already draws the first question.
    Params::isHardcoreMode = true;
    ASSERT_TRUE(h.Load("Game"));
    GameManager* gm = GameManager::instance.get();
    for (int i = 0; i < 200; ++i) {
        gm->PrepareLevel_1();
        const auto* a = CsvManager::Find_id(std::to_string(gm->index1));
        const auto* b = CsvManager::Find_id(std::to_string(gm->index2));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->group, b->group);
        EXPECT_NE(a->hp, b->hp);
    }
}

TEST(ComparisonDraw, DataWithoutAnyValidPairEndsWithAnErrorInsteadOfHanging) {
    GameHarness h("comparison_equal");
    Params::levelMode = 1;
    Params::maxCountCars = 3;
    ASSERT_TRUE(h.Load("Game"));
    // The draw has to give up by itself for this line to be reached, and the empty card name shows
    // that no half-prepared question was displayed.
    EXPECT_TRUE(Log::Contains("no pair of cars with different values could be drawn for mode 1"));
    EXPECT_EQ(TextAt(h, "Canvas/Game/Card_1/Name"), "");
}

TEST(ComparisonScene, OtherModesShowNoQuestion) {
    GameHarness h;
    Params::levelMode = 0;
    ASSERT_TRUE(h.Load("Game"));
    EXPECT_EQ(TextAt(h, "Canvas/Game/Card_1/Name"), "");
    EXPECT_EQ(Params::car_index_1, 0);
}

TEST(ComparisonScene, AQuestionThatCannotBePreparedIsNeitherAnsweredNorChargedAndLeadsToTheMenu) {
    struct Case {
        const char* why;
        const char* fixture;
        int mode;
    };
    // Two different causes, data without a valid pair and a mode without a question, must end in
    // the same panel.
    const Case cases[] = {{"no pair with different values", "comparison_equal", 1}, {"no comparison mode", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameHarness h(c.fixture);
        Params::levelMode = c.mode;
        Params::maxCountCars = 3;
        ASSERT_TRUE(h.Load("Game"));
        ASSERT_NE(h.Find("QuestionUnavailable/Card"), nullptr);
        EXPECT_TRUE(h.Find("QuestionUnavailable/Card")->activeInHierarchy());
        Canvas* canvas = h.Get<Canvas>("Canvas");
        EXPECT_FALSE(canvas->inputEnabled);
        GameManager::instance->CanvasUnBlock();  // as the report control does
        EXPECT_FALSE(canvas->inputEnabled);
        // Five seconds is longer than the usual four-second block, so a timed release would have
        // shown itself by now.
        h.Wait(5);
        EXPECT_FALSE(canvas->inputEnabled);
        // Calling the method directly bypasses the blocked canvas, so the answer code has to
        // refuse on its own. The ten seconds that follow leave time for a reveal or a game over
        // screen to appear if it did not.
        AnswerManager::instance->ChooseCar_1();  // even a direct call takes no answer
        h.Wait(10);
        EXPECT_FALSE(h.Find("Canvas/Game/Card_1/ValuePanel")->activeSelf());
        EXPECT_FALSE(h.Find("GameOverCanvas/GameOver/Screen")->activeSelf());
        EXPECT_FALSE(h.Find("GameOverCanvas/GameOver/FuelManager")->activeSelf());
        EXPECT_EQ(Params::fuelOfferCounter, 0);
        h.Tap("QuestionUnavailable/Card/Panel/Menu");
        h.Frames(2);
        EXPECT_EQ(h.world().sceneName(), "Main_menu");
    }
}

class ComparisonRound : public ::testing::Test {
protected:
    // Fixture: cars 1 (300 hp) and 2 (150 hp) are the only pair once one car is allowed.
    void Start(int mode) {
        // The mode and both limits come before Load, which draws the question from them.
        Params::levelMode = mode;
        Params::maxCountCars = 1;
        Params::maxCountCars_4 = 1;
        ASSERT_TRUE(h.Load("Game"));
    }
    GameHarness h{"comparison"};
};

TEST_F(ComparisonRound, InputIsBlockedForFourSecondsAndAfterTheFirstTap) {
    Start(1);
    Canvas* canvas = h.Get<Canvas>("Canvas");
    EXPECT_FALSE(canvas->inputEnabled);
    h.Tap("Canvas/Game/Card_1/Body");
    EXPECT_FALSE(h.Find("Canvas/Game/Card_1/ValuePanel")->activeSelf());
    // 3.9 s and then 0.1 s bracket the release at four seconds from both sides.
    h.Wait(3.9);
    EXPECT_FALSE(canvas->inputEnabled);
    h.Wait(0.1);
    EXPECT_TRUE(canvas->inputEnabled);
    // Card 1 holds the stronger car, so this is a wrong answer. The later tap on card 1 would turn
    // the guess to true if it were accepted.
    h.Tap("Canvas/Game/Card_2/Body");
    EXPECT_FALSE(Params::guess);
    EXPECT_FALSE(canvas->inputEnabled);
    h.Tap("Canvas/Game/Card_1/Body");  // never taken
    EXPECT_FALSE(Params::guess);
    EXPECT_TRUE(AnswerManager::instance->isWinner_1);
}

TEST_F(ComparisonRound, SparksAppearOnceAfterTheQuestionIsShown) {
    Start(1);
    // Only objects active in the hierarchy count, so an inactive one with the same name does not
    // disturb the result.
    auto copies = [&] {
        int n = 0;
        h.world().ForEachObject([&](GameObject& o) { n += o.name == "FxSparks" && o.activeInHierarchy(); });
        return n;
    };
    // The checks fall at 1.1, 1.3 and 3.4 s after loading: before the sparks, while they show, and
    // after they are gone.
    h.Wait(1.1);
    EXPECT_EQ(copies(), 0);
    h.Wait(0.2);
    EXPECT_EQ(copies(), 1);
    h.Wait(2.1);
    EXPECT_EQ(copies(), 0);
}

TEST_F(ComparisonRound, BannerFollowsTheLeftCounterWhileTheRightStillCounts) {
    // Left 150 against right 300: the left counter ends first.
    Params::levelMode = 1;
    Params::maxCountCars = 1;
    ASSERT_TRUE(h.Load("Game"));
    GameManager* gm = GameManager::instance.get();
    // The labels are changed after the draw, and both the verdict and the counters follow them.
    // With 150 against 900, card 2 is the right answer and the left counter has far less to count.
    gm->hp1->text = "150";
    gm->hp2->text = "900";
    h.Wait(4);
    h.Tap("Canvas/Game/Card_2/Body");
    EXPECT_TRUE(Params::guess);
    const std::string banner = "Canvas/Game/Banner/Text";
    // Single frames are needed to stop at the very first one with a banner, while the right
    // counter is still running. The cap of 600 frames, ten seconds at 60 per second, turns a
    // missing banner into a failure instead of an endless loop.
    for (int frame = 0; frame < 600 && TextAt(h, banner).empty(); ++frame) h.Frames(1);
    EXPECT_EQ(TextAt(h, "Canvas/Game/Card_1/ValuePanel/Count"), "150");
    EXPECT_NE(TextAt(h, "Canvas/Game/Card_2/ValuePanel/Count"), "900");
    EXPECT_EQ(TextAt(h, banner), "\u2714 CORRECT");
    h.Wait(2);
    EXPECT_EQ(TextAt(h, "Canvas/Game/Card_2/ValuePanel/Count"), "900");
}

TEST_F(ComparisonRound, RevealHidesThePanelsAndOpensTheGameOverScreenThreeSecondsLater) {
    Start(4);
    h.Wait(4);
    h.Tap("Canvas/Game/Card_1/Body");
    EXPECT_TRUE(Log::Contains("Number 2 - 45"));
    // 31 steps of 0.06 s take about 1.9 s, so the count has finished here. The screen is due three
    // seconds later, near 4.9 s, between the checks at 2.2 and 5.2 s.
    h.Wait(2.2);  // 31 slow steps, each at least 0.06 s (four frames at 60 per second)
    EXPECT_EQ(TextAt(h, "Canvas/Game/Card_1/ValuePanel/Count"), "4.2");
    EXPECT_FALSE(h.Find("GameOverCanvas/GameOver/Screen")->activeSelf());
    h.Wait(3);
    EXPECT_TRUE(h.Find("GameOverCanvas/GameOver/Screen")->activeSelf());
    EXPECT_FALSE(h.Find("Canvas/Game/Card_1/ValuePanel")->activeSelf());
    EXPECT_FALSE(AnswerManager::instance->isWinner_1);
}

TEST_F(ComparisonRound, BackKeyWaitsFromTheAnswerUntilTheGameOverScreenShows) {
    // Card 1 (300 hp) wins: tapping it passes the level, tapping card 2 fails it.
    for (const char* card : {"Canvas/Game/Card_1/Body", "Canvas/Game/Card_2/Body"}) {
        SCOPED_TRACE(card);
        // The winning pass raises the level to 2, so it is set back for the losing pass to start
        // from the same state.
        Params::levelCount = 1;
        Start(1);
        h.Wait(4);
        h.Tap(card);
        const bool win = Params::guess;
        // Looked up again in each pass, because Start loads the scene anew and the earlier object
        // belongs to the old one.
        GameObject* screen = h.Find("GameOverCanvas/GameOver/Screen");
        // Back is pressed every quarter second, for at most ten seconds, so presses fall
        // throughout the reveal. None may leave the scene until the screen shows.
        for (int press = 0; press < 40 && !screen->activeSelf(); ++press) {
            h.app().events().KeyPress(Key::Back);
            h.Wait(0.25);
            ASSERT_EQ(h.world().sceneName(), "Game");
        }
        ASSERT_TRUE(screen->activeSelf());
        // The level is recorded: a win raised it, a failure charged fuel.
        EXPECT_EQ(Params::levelCount, win ? 2 : 1);
        // The fuel panel accompanies a failure only, so it has to be the opposite of the win.
        EXPECT_EQ(h.Find("GameOverCanvas/GameOver/FuelManager")->activeSelf(), !win);
        h.app().events().KeyPress(Key::Back);
        h.Frames(2);
        EXPECT_EQ(h.world().sceneName(), "Main_menu");
    }
}

}  // namespace
}  // namespace vorna
