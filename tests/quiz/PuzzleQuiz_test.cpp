// The puzzle quiz on its real scene: the tile prices, too few coins, a question that
// cannot be drawn, and the answer that shows the whole photograph.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "quiz/QuestionUnavailable.h"
#include "quiz/puzzle/GamePuzzleManager.h"
#include "quiz/puzzle/HexManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

class PuzzleLevel : public ::testing::Test {
protected:
    void Open() {
        ASSERT_TRUE(h.Load("Game_Puzzle"));
        question = GamePuzzleManager::instance.get();
        ASSERT_NE(question, nullptr);
        h.Wait(3.6);  // the question's opening
    }
    std::string Hex(int n) { return "Canvas/Game/Photo/Window/Hex_" + std::to_string(n); }
    bool Shown(const std::string& path) { return h.Find(path)->activeInHierarchy(); }
    std::string Label(int n) { return h.Get<Text>(Hex(n) + "/Price")->text; }
    GameHarness h;
    GamePuzzleManager* question = nullptr;
};

TEST_F(PuzzleLevel, TheFirstTileIsFreeAndEachFurtherOneCostsOneCoinMore) {
    Open();
    PlayerStats::money = 20;
    // before the first purchase a tile says FREE, without a coin or a 0
    EXPECT_TRUE(Shown(Hex(7) + "/Free"));
    EXPECT_EQ(h.Get<Text>(Hex(7) + "/Free")->text, "FREE");
    EXPECT_FALSE(Shown(Hex(7) + "/Price"));
    EXPECT_FALSE(Shown(Hex(7) + "/Coin"));
    struct Step {
        int tile, moneyAfter;
        const char* nextPrice;
    };
    for (const Step s : {Step{0, 20, "2"}, Step{2, 18, "3"}, Step{3, 15, "4"}, Step{4, 11, "5"}, Step{5, 6, "6"}}) {
        SCOPED_TRACE(s.tile);
        h.Tap(Hex(s.tile));
        EXPECT_FALSE(Shown(Hex(s.tile)));
        EXPECT_EQ(PlayerStats::money, s.moneyAfter);
        EXPECT_EQ(Label(15), s.nextPrice);
        EXPECT_TRUE(Shown(Hex(15) + "/Price") && Shown(Hex(15) + "/Coin"));
        EXPECT_FALSE(Shown(Hex(15) + "/Free"));
    }
    // each spend is on disk at once
    EXPECT_EQ(Prefs::GetInt("Money", -1), 6);
}

TEST_F(PuzzleLevel, TooFewCoinsOpenNothingAndThePopupCloses) {
    Params::isFirstCell = false;
    Params::currentHexCost = 3;
    Open();
    PlayerStats::money = 2;
    h.Tap(Hex(1));
    EXPECT_TRUE(Shown(Hex(1)));
    EXPECT_EQ(PlayerStats::money, 2);
    EXPECT_EQ(Params::currentHexCost, 3);
    EXPECT_TRUE(Shown("Popups/NoMoney"));
    h.Wait(0.5);
    h.Tap("Popups/NoMoney/Panel/Ok");
    EXPECT_FALSE(Shown("Popups/NoMoney"));
    // the free-coins video pays 25 coins at its end, saved, and says so
    h.Tap("Canvas/TopBar/FreeCoins");
    EXPECT_EQ(Params::adsPlacement, 2);
    EXPECT_FALSE(Shown("Canvas/NoVideo"));
    h.Wait(15);
    h.Frames(1);
    EXPECT_EQ(PlayerStats::money, 27);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 27);
    EXPECT_TRUE(Shown("Popups/RewardPopup"));
    EXPECT_EQ(Params::adsPlacement, 0);
}

TEST_F(PuzzleLevel, AnAnswerShowsTheWholePhotographAndColoursTheRightAndTheChosenName) {
    Open();
    const int right = Params::correctPuzzleAnswer;
    const int wrong = (right + 1) % 4;
    h.Tap("Canvas/Game/Answer_" + std::to_string(wrong + 1));
    for (int n = 0; n < 16; ++n) EXPECT_FALSE(Shown(Hex(n))) << n;
    auto colour = [&](int slot) {
        return h.Get<Text>("Canvas/Game/Answer_" + std::to_string(slot + 1) + "/Name")->color;
    };
    EXPECT_NE(colour(right).r, colour(wrong).r);
    EXPECT_NE(colour((right + 2) % 4).g, colour(right).g);
    h.Wait(2.1);
    EXPECT_TRUE(Shown("GameOverCanvas/GameOver/Screen"));
    EXPECT_TRUE(Params::isFirstCell);
}

TEST_F(PuzzleLevel, AQuestionThatCannotBeDrawnKeepsInputOffAndSellsNothing) {
    Params::maxCountCars = 3;
    Open();
    EXPECT_TRUE(question->questionHeld());
    PlayerStats::money = 20;
    Params::isFirstCell = false;
    Params::currentHexCost = 2;
    h.Get<HexManager>(Hex(0))->OpenHex();
    EXPECT_EQ(PlayerStats::money, 20);
    EXPECT_TRUE(Shown(Hex(0)));
    // the shared card covers the answers and leads back to the menu
    EXPECT_TRUE(h.Get<QuestionUnavailable>("QuestionUnavailable")->shown());
    h.Wait(5);
    EXPECT_FALSE(Shown("GameOverCanvas/GameOver/Screen"));
}

}  // namespace
}  // namespace vorna
