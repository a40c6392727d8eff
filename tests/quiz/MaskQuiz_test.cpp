// The mask quiz on its real scene: draws by entry, mask shapes, the paid widening and the
// uncovering on an answer.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "quiz/mask/AnswerMaskManager.h"
#include "quiz/mask/GameMaskManager.h"
#include "quiz/mask/MaskController.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "tables/CsvHpManager.h"

namespace vorna {
namespace {
using test::GameHarness;

std::string TextAt(GameHarness& h, const std::string& path) {
    Text* t = h.Get<Text>(path);
    // A missing label gives a readable mismatch in the failing check instead of a crash.
    return t ? t->text : "<no text>";
}
// Slots run from 1 to 4, while Params::correctMaskAnswer runs from 0 to 3, so callers add 1 to it.
std::string Answer(GameHarness& h, int slot) {
    return TextAt(h, "Canvas/Game/Answer_" + std::to_string(slot) + "/Name");
}
// The photo is a child of the window, so the mask on the window decides how much of it can be
// seen.
const char* kPhoto = "Canvas/Game/Card/Frame/Window/Photo";
const char* kWindow = "Canvas/Game/Card/Frame/Window";

TEST(MaskQuiz, LadderDrawsIncludeTheLimitAndShowThePicturedCar) {
    GameHarness h;
    Params::maxCountCars = 5;  // the pool is ids 1 to 5, both included
    ASSERT_TRUE(h.Load("Game_Mask"));
    GameMaskManager* q = GameMaskManager::instance.get();
    bool limitDrawn = false;
    // Four different ids out of five leave one out each time. With even chances id 5 is missing
    // from one draw in five, so 100 draws without it are practically impossible.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(q->PrepareMaskLevel());
        const int ids[] = {q->index1, q->index2, q->index3, q->index4};
        EXPECT_EQ(std::set<int>(std::begin(ids), std::end(ids)).size(), 4u);
        for (int id : ids) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, 5);
            limitDrawn = limitDrawn || id == 5;
        }
        const int a = Params::correctMaskAnswer;
        // The pictured car is the correct one: if a is 2, the third id is on the photo and its
        // name stands in Answer_3. The second index stays 0, as only one car is shown.
        EXPECT_EQ(Params::car_index_1, ids[a]);
        EXPECT_EQ(Params::car_index_2, 0);
        EXPECT_EQ(h.Get<Image>(kPhoto)->sprite.path(), "images/level_1/" + std::to_string(ids[a]));
        EXPECT_EQ(Answer(h, a + 1), CsvHpManager::Find_id(std::to_string(ids[a]))->name);
    }
    EXPECT_TRUE(limitDrawn);
}

TEST(MaskQuiz, MaskShapesByLevelAndEntry) {
    struct Case {
        int level;
        bool hardcore;
        std::set<std::string> allowed;
    };
    // Levels 29 and 30 lie on both sides of a step and share window_1. The hardcore case has a low
    // level on purpose, to show that the mode and not the level picks its shapes.
    const Case cases[] = {
        {29, false, {"images/masks/window_0", "images/masks/window_1"}},
        {30, false, {"images/masks/window_1", "images/masks/window_2"}},
        {5, true, {"images/masks/window_3", "images/masks/window_4"}},
    };
    for (const Case& c : cases) {
        GameHarness h;
        Params::levelCount = c.level;
        Params::isHardcoreMode = c.hardcore;
        ASSERT_TRUE(h.Load("Game_Mask"));
        std::set<std::string> seen;
        // Enough draws for both shapes to turn up. The comparison of sets then fails on a shape
        // that is missing as well as on one that is not allowed.
        for (int i = 0; i < 60; ++i) {
            GameMaskManager::instance->PrepareMaskLevel();
            seen.insert(h.Get<Image>(kWindow)->sprite.path());
        }
        EXPECT_EQ(seen, c.allowed) << c.level << " " << c.hardcore;
    }
}

TEST(MaskQuiz, BrandAndHardcoreDrawsNeverOfferTheBrandsFirstRow) {
    struct Case {
        bool hardcore;
        const char* brand;
    };
    // Hardcore gets no brand name because it draws a brand for each question; the test reads it
    // from the label on the screen.
    for (Case c : {Case{false, "BMW"}, Case{true, ""}}) {
        GameHarness h;
        Params::isBrandCategory = !c.hardcore;
        Params::isHardcoreMode = c.hardcore;
        Params::brandName = c.brand;
        ASSERT_TRUE(h.Load("Game_Mask"));
        std::set<std::string> brands;
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(GameMaskManager::instance->PrepareMaskLevel());
            const std::string brand = c.hardcore ? TextAt(h, "Canvas/Game/HardcoreBrand") : c.brand;
            brands.insert(brand);
            const auto rows = CsvHpManager::FindAll_brand(brand);
            // The first row is not offered, so four different answers need at least five rows.
            ASSERT_GE(rows.size(), 5u) << brand;
            for (int slot = 1; slot <= 4; ++slot) {
                const std::string name = Answer(h, slot);
                EXPECT_NE(name, rows.front()->name);
                bool ofBrand = false;
                // An answer from another brand would give the solution away, so each name is
                // looked up among the rows of the brand.
                for (const auto* r : rows) ofBrand = ofBrand || r->name == name;
                EXPECT_TRUE(ofBrand) << name << " is not of " << brand;
            }
            const auto* pictured = CsvHpManager::Find_id(std::to_string(Params::car_index_1));
            ASSERT_NE(pictured, nullptr);
            EXPECT_EQ(pictured->brand, brand);
            EXPECT_EQ(Answer(h, Params::correctMaskAnswer + 1), pictured->name);
        }
        if (c.hardcore) {
            // All five brands must turn up over the 100 questions, and no others.
            EXPECT_EQ(brands, (std::set<std::string>{"BMW", "MERCEDES", "AUDI", "PORSCHE", "KOREA"}));
        }
    }
}

TEST(MaskQuiz, ABrandTooSmallForFourAnswersFallsBackToTheLadderWithOneLine) {
    GameHarness h("four_answer");
    Params::isBrandCategory = true;
    // Two rows are below the five that a brand draw needs, so the question comes from the ladder
    // instead and is not held.
    Params::brandName = "TESTC";  // two rows
    ASSERT_TRUE(h.Load("Game_Mask"));
    EXPECT_FALSE(GameMaskManager::instance->questionHeld());
    int lines = 0;
    for (const auto& e : Log::Entries())
        if (e.text.find("\"TESTC\"") != std::string::npos) ++lines;
    // The load prepares one question, and the fallback is logged once for it, not once per answer.
    EXPECT_EQ(lines, 1);
    const int ids[] = {GameMaskManager::instance->index1, GameMaskManager::instance->index2,
                       GameMaskManager::instance->index3, GameMaskManager::instance->index4};
    for (int id : ids) EXPECT_TRUE(CsvHpManager::Find_id(std::to_string(id))) << id;
}

TEST(MaskQuiz, TheWideningCostsOneCoinWrittenAtOnceAndGrowsBy40) {
    GameHarness h("four_answer");
    // Saved before the load so that the wallet starts empty instead of with the 20 coins of a
    // fresh install.
    Prefs::SetInt(keys::Money, 0);
    ASSERT_TRUE(h.Load("Game_Mask"));
    MaskController* mc = h.Get<MaskController>(kWindow);
    ASSERT_NE(mc, nullptr);
    h.Wait(5);  // the slow opening has reached 100
    EXPECT_EQ(mc->windowHeight(), 100);
    // With 0 coins the widening is refused: the balance and the height of 100 stay as they are,
    // and the hint appears for about a second.
    mc->SetMaskSize();
    EXPECT_EQ(PlayerStats::money, 0);
    EXPECT_TRUE(h.Find("Canvas/NotMoney")->activeInHierarchy());
    EXPECT_EQ(mc->maskHeightCurrent, 100);
    h.Wait(1.1);
    EXPECT_FALSE(h.Find("Canvas/NotMoney")->activeInHierarchy());

    // Exactly the price, so the purchase must go through and leave 0.
    PlayerStats::money = 1;
    mc->SetMaskSize();
    EXPECT_EQ(PlayerStats::money, 0);
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 0);
    // Time for the window to grow; the current height and the window itself then both stand at
    // 140.
    h.Wait(1);
    EXPECT_EQ(mc->maskHeightCurrent, 140);
    EXPECT_EQ(mc->windowHeight(), 140);
    PlayerStats::money = 3;
    mc->SetMaskSize();
    // One coin of three is spent and saved before any frame runs. The second step builds on the
    // first: 140 + 40 gives 180.
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 2);
    h.Wait(1);
    EXPECT_EQ(mc->maskHeightCurrent, 180);
    EXPECT_TRUE(h.Get<Canvas>("Canvas")->inputEnabled);
}

TEST(MaskQuiz, AnAnswerUncoversThePhotographAndColoursTheRightCar) {
    GameHarness h("four_answer");
    ASSERT_TRUE(h.Load("Game_Mask"));
    h.Wait(3.1);
    const int a = Params::correctMaskAnswer;
    // Two slots further on is always a wrong answer: with a at 3 this picks slot 1.
    AnswerMaskManager::instance->ChooseCar((a + 2) % 4);
    EXPECT_FALSE(Params::guess);
    EXPECT_FALSE(h.Get<Mask>(kWindow)->enabled());
    // The right car gets the colour even though another one was chosen.
    EXPECT_EQ(h.Get<Text>("Canvas/Game/Answer_" + std::to_string(a + 1) + "/Name")->color,
              AnswerMaskManager::instance->correctAnswer);
    // The game-over screen follows the answer after a pause of about two seconds.
    h.Wait(2.05);
    EXPECT_TRUE(h.Find("GameOverCanvas/GameOver/Screen")->activeInHierarchy());
}

}  // namespace
}  // namespace vorna
