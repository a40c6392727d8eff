// The shared building blocks of the four-answer quizzes (input block, draws, answer
// sequence) and the models and year quizzes on their real scenes.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "quiz/four/CarDraws.h"
#include "quiz/models/AnswerModelsManager.h"
#include "quiz/models/GameModelsManager.h"
#include "quiz/year/AnswerYearManager.h"
#include "quiz/year/GameYearManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "tables/CsvModelsManager.h"
#include "ui/BackKey.h"

namespace vorna {
namespace {
using test::GameHarness;

bool InputOn(GameHarness& h) { return h.Get<Canvas>("Canvas")->inputEnabled; }
std::string TextAt(GameHarness& h, const std::string& path) {
    Text* t = h.Get<Text>(path);
    return t ? t->text : "<no text>";
}
// A missing object counts as not shown, and so does an active one under an inactive parent.
bool Shown(GameHarness& h, const std::string& path) {
    GameObject* o = h.Find(path);
    return o && o->activeInHierarchy();
}

TEST(InputBlock, TheEarliestPendingReleaseWinsAndUnblockIsImmediate) {
    GameHarness h("four_answer");
    ASSERT_TRUE(h.Load("Game_Models"));
    GameModelsManager* q = GameModelsManager::instance.get();
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(InputOn(h));  // the question's own block, released at 3.5 s
    h.Wait(2);
    q->CanvasBlock();  // would release at 5.5 s
    // 2 + 1.4 puts the clock at 3.4 s, just before the first release; another 0.2 s passes it,
    // while the second release is still almost two seconds away.
    h.Wait(1.4);
    EXPECT_FALSE(InputOn(h));
    h.Wait(0.2);
    EXPECT_TRUE(InputOn(h)) << "the earlier release must not wait for the later block";
    q->CanvasBlock();
    EXPECT_FALSE(InputOn(h));
    // The immediate unblock has to work while timed releases are still pending.
    q->CanvasUnBlock();
    EXPECT_TRUE(InputOn(h));
}

TEST(CarDraws, DistinctDrawsNeverRepeatAndRefuseASmallPool) {
    GameHarness h;
    for (int i = 0; i < 300; ++i) {
        const auto ids = DrawDistinct({1, 2, 3, 4, 5, 6}, 4);
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 4u);
    }
    // A pool that is too small gives an empty list, not a shorter one, so callers can test for
    // failure simply.
    EXPECT_TRUE(DrawDistinct({1, 2, 3}, 4).empty());

    struct Case {
        const char* text;
        bool whole;
    };
    // The entire text must be digits that fit an int. A fraction, the letter O among digits, a
    // leading blank and an empty text fail, and so does 99999999999, which is beyond 2147483647.
    for (Case c : {Case{"300", true}, Case{"0", true}, Case{"300.5", false}, Case{"3O0", false}, Case{"", false},
                   Case{" 30", false}, Case{"99999999999", false}}) {
        int v = 0;
        EXPECT_EQ(ParseWhole(c.text, v), c.whole) << c.text;
    }
}

TEST(CarDraws, AMissingPhotographShowsThePlaceholderWithOneWarning) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Game_Models"));
    Ref<Image> photo = h.Get<Image>("Canvas/Game/Car_1/Photo");
    // Clearing the log after loading leaves just the messages of the two calls below. The second
    // call repeats the same id to show that its warning is not repeated.
    Log::Clear();
    ShowCarPhoto(photo, "987654");
    ShowCarPhoto(photo, "987654");
    EXPECT_EQ(photo->sprite.path(), kPhotoPlaceholder);
    EXPECT_FALSE(photo->sprite.empty());
    int warnings = 0;
    for (const auto& e : Log::Entries())
        if (e.level == LogLevel::Warning && e.text.find("images/level_1/987654") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(ModelsQuiz, FourDistinctIdsBelowTheLimitAndTheNameBelongsToTheRightSlot) {
    GameHarness h;
    Params::maxCountCars = 5;  // the pool is ids 1 to 4: id 5 is the exclusive bound
    ASSERT_TRUE(h.Load("Game_Models"));
    GameModelsManager* q = GameModelsManager::instance.get();
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(q->PrepareModelsLevel());
        const int ids[] = {q->index1, q->index2, q->index3, q->index4};
        // With exactly four ids in the pool, every draw must use all of them; only their order can
        // vary.
        EXPECT_EQ(std::set<int>(std::begin(ids), std::end(ids)), (std::set<int>{1, 2, 3, 4}));
        const int a = Params::correctModelAnswer;
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 3);
        EXPECT_EQ(TextAt(h, "Canvas/ModelName/Text"), CsvModelsManager::Find_id(std::to_string(ids[a]))->name);
        // The right answer is counted from 0 while the scene objects are numbered from 1, hence
        // the added one.
        EXPECT_EQ(h.Get<Image>("Canvas/Game/Car_" + std::to_string(a + 1) + "/Photo")->sprite.path(),
                  "images/level_1/" + std::to_string(ids[a]));
    }
}

TEST(ModelsQuiz, RightAndWrongAnswersFollowTheModelsRow) {
    for (bool right : {true, false}) {
        GameHarness h("four_answer");
        ASSERT_TRUE(h.Load("Game_Models"));
        h.Wait(3.6);
        const int a = Params::correctModelAnswer;
        // The next slot is a wrong one, and the remainder wraps slot 3 back to 0.
        const int chosen = right ? a : (a + 1) % 4;
        AnswerModelsManager* ans = AnswerModelsManager::instance.get();
        ans->ChooseCar(chosen);
        h.Frames(1);
        EXPECT_EQ(Params::guess, right);
        EXPECT_FALSE(InputOn(h));
        EXPECT_EQ(TextAt(h, "Canvas/Game/Banner/Text"), right ? "\u2714 CORRECT" : "\u2718 WRONG");
        EXPECT_EQ(h.Get<Animator>("Canvas/Game")->currentState(), "answer");
        // About half a second later a right answer has moved on to the animation of the chosen
        // car, whereas a wrong one stays in the "answer" state.
        h.Wait(0.55);
        EXPECT_EQ(h.Get<Animator>("Canvas/Game")->currentState(),
                  right ? "Models_Car" + std::to_string(chosen + 1) : "answer");
        // a second answer is never taken
        ans->ChooseCar(right ? (a + 1) % 4 : a);
        EXPECT_EQ(Params::guess, right);
        // 0.55 + 2.3 gives about 2.85 s after the answer and the next wait about 3.05 s, which
        // brackets the result screen at three seconds.
        h.Wait(2.3);
        EXPECT_FALSE(Shown(h, "GameOverCanvas/GameOver/Screen"));
        h.Wait(0.2);
        EXPECT_TRUE(Shown(h, "GameOverCanvas/GameOver/Screen"));
        EXPECT_EQ(Shown(h, "GameOverCanvas/GameOver/Screen/Panel/Restart"), !right);
    }
}

TEST(FourAnswerReveal, BackDuringTheRevealDoesNothingAndBackOnTheResultLeaves) {
    GameHarness h("four_answer");
    ASSERT_TRUE(h.Load("Game_Models"));
    h.Wait(3.6);
    AnswerModelsManager::instance->ChooseCar(Params::correctModelAnswer);
    BackKey* back = h.Get<BackKey>("Logic");
    // Back is called directly, so the refusal during the reveal must come from its own handling
    // and not from blocked input.
    back->Back();
    h.Frames(2);
    EXPECT_EQ(h.world().sceneName(), "Game_Models");
    h.Wait(3);
    ASSERT_TRUE(Shown(h, "GameOverCanvas/GameOver/Screen"));
    // The saved level is read a little after the screen appears, and by then the win has raised it
    // from 1 to 2.
    h.Wait(1.2);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevel), 2);
    back->Back();
    h.Frames(3);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
}

TEST(FourAnswerReveal, LeavingMidAnswerWritesNothingHalfDone) {
    GameHarness h("four_answer");
    ASSERT_TRUE(h.Load("Game_Models"));
    h.Wait(3.6);
    AnswerModelsManager::instance->ChooseCar(Params::correctModelAnswer);
    GameModelsManager::instance->LoadLevels();
    h.Frames(2);
    ASSERT_EQ(h.world().sceneName(), "Levels");
    // Six seconds covers the time at which the abandoned reveal would have finished, so a leftover
    // timer that still wrote progress would be noticed.
    h.Wait(6);
    // HasKey tells a key that was never written from one holding a default value, which reading
    // the number could not.
    EXPECT_FALSE(Prefs::HasKey(keys::CurrentLevel));
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    EXPECT_EQ(PlayerStats::money, 20);
}

TEST(FourAnswerQuestion, AQuestionThatCannotBeDrawnKeepsInputBlockedAndChargesNothing) {
    GameHarness h("four_answer");
    Params::maxCountCars = 3;  // ids 1 and 2: not enough for four photographs
    ASSERT_TRUE(h.Load("Game_Models"));
    EXPECT_TRUE(GameModelsManager::instance->questionHeld());
    // Eight seconds is well past the normal release at 3.5 s. Neither that timer nor an explicit
    // unblock may open input while the question is held.
    h.Wait(8);
    EXPECT_FALSE(InputOn(h));
    GameModelsManager::instance->CanvasUnBlock();
    EXPECT_FALSE(InputOn(h));
    EXPECT_FALSE(Shown(h, "GameOverCanvas/GameOver/Screen"));
    EXPECT_FALSE(Prefs::HasKey(keys::Money));
    int errors = 0;
    for (const auto& e : Log::Entries())
        if (e.level == LogLevel::Error) ++errors;
    // Exactly one error is expected: the failure must be reported, but not again on later frames.
    EXPECT_EQ(errors, 1);
}

TEST(YearChoices, MadeUpYearsAndTheirCorrections) {
    // A car of 2019: the second year of pattern 0 is always after 2020 and becomes 2016.
    for (int up = 4; up <= 7; ++up) EXPECT_EQ(GameYearManager::MakeYears(2019, 0, up, 4, 7)[1], 2016);
    // 2019 + 3 is 2022, which lies after 2020, so the second year is replaced by 2017. The third
    // gets a different replacement, 2016, so the two cannot coincide.
    const auto y = GameYearManager::MakeYears(2019, 1, 3, 7, 6);
    EXPECT_EQ(y[1], 2017);
    EXPECT_EQ(y[2], 2016);
    // A car of 1990: no correction, every offered year within 1978 .. 1998, all different.
    for (int a = 0; a <= 1; ++a)
        for (int up = 2; up <= 7; ++up)
            for (int mid = 4; mid <= 8; ++mid)
                for (int down = 6; down <= 12; ++down) {
                    // The loops span the ranges of both patterns together, and these two lines cut
                    // them down. Pattern 0 keeps up 4 to 7, mid 4 to 5 and down 7 to 10; pattern 1
                    // keeps up 2 to 4, mid 6 to 8 and down 6 to 12. The year limits follow from
                    // 1990 - 12 and 1990 + 8.
                    if (a == 0 && (up < 4 || mid > 5 || down < 7 || down > 10)) continue;
                    if (a == 1 && (up > 4 || mid < 6)) continue;
                    const auto v = GameYearManager::MakeYears(1990, a, up, mid, down);
                    EXPECT_EQ(v[1], 1990 + up);
                    for (int year : v) {
                        EXPECT_GE(year, 1978);
                        EXPECT_LE(year, 1998);
                    }
                    EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 4u);
                }
    // Whichever placement, the button showing the right year is the right button.
    const std::array<int, 4> years{2000, 2005, 1996, 1992};
    for (int p = 0; p < 4; ++p) {
        const auto placed = GameYearManager::PlaceYears(years, p);
        // The correct button is numbered from 1, so one is subtracted to index the array. The
        // right year, 2000, is the first entry of the input.
        EXPECT_EQ(placed.buttons[static_cast<std::size_t>(placed.correct - 1)], 2000) << p;
        EXPECT_EQ(std::set<int>(placed.buttons.begin(), placed.buttons.end()).size(), 4u);
    }
}

TEST(YearQuiz, PressingTheRightYearIsRightAndNothingAfter2020IsMadeUp) {
    GameHarness h("four_answer");
    Params::maxCountCars = 2;  // always car 1, of 2019
    ASSERT_TRUE(h.Load("Game_Year"));
    GameYearManager* q = GameYearManager::instance.get();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(q->PrepareYearLevel());
        EXPECT_EQ(q->carYear, 2019);
        EXPECT_EQ(TextAt(h, "Canvas/Game/Year_" + std::to_string(Params::correctYearAnswer) + "/Text"), "2019");
        for (int y : {q->year_2, q->year_3, q->year_4}) EXPECT_LE(y, 2020);
        EXPECT_EQ(Params::car_index_1, 1);
        // This quiz shows a single car, so the second index stays 0.
        EXPECT_EQ(Params::car_index_2, 0);
    }
    h.Wait(4.1);
    // The answer refers to the last question drawn in the loop, and the choice uses the same
    // numbering from 1 as the buttons.
    AnswerYearManager::instance->ChooseAnswer(Params::correctYearAnswer);
    EXPECT_TRUE(Params::guess);
    h.Frames(1);
    EXPECT_EQ(h.Get<Text>("Canvas/Game/Year_" + std::to_string(Params::correctYearAnswer) + "/Text")->color,
              AnswerYearManager::instance->correctAnswer);
    // The result screen is already up 2.1 s after the answer, sooner than the three seconds of the
    // models quiz.
    h.Wait(2.1);
    EXPECT_TRUE(Shown(h, "GameOverCanvas/GameOver/Screen"));
}

TEST(YearQuiz, BrandModeAsksAnyRowOfTheBrandAndHidesTheLevel) {
    GameHarness h("four_answer");
    // The brand settings have to be in place before loading, since the scene reads them to choose
    // the question and to hide the level display.
    Params::isBrandCategory = true;
    Params::brandName = "TESTA";
    ASSERT_TRUE(h.Load("Game_Year"));
    EXPECT_FALSE(Shown(h, "Canvas/TopBar/LevelCountObj"));
    std::set<int> asked;
    // Many draws are needed because the final check demands that each of the five rows has come up
    // at least once.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(GameYearManager::instance->PrepareYearLevelBrands());
        asked.insert(GameYearManager::instance->carId);
    }
    EXPECT_EQ(asked, (std::set<int>{1, 2, 3, 4, 5}));  // the first row included
}

TEST(YearQuiz, RowsWithoutAWholeYearAreNeverAsked) {
    GameHarness h("four_answer");
    Params::isBrandCategory = true;
    Params::brandName = "TESTB";  // row 6 is fine for years, row 7 has "20x2"
    ASSERT_TRUE(h.Load("Game_Year"));
    // Row 6 is the only one of the brand that can be asked, so a single draw of row 7 in a hundred
    // rounds fails the test.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(GameYearManager::instance->PrepareYearLevelBrands());
        EXPECT_EQ(GameYearManager::instance->carId, 6);
    }
}

}  // namespace
}  // namespace vorna
