// The rating sheet on the eighth won level of a run, and where its controls lead.
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/platform/Opener.h"
#include "engine/ui/EventSystem.h"
#include "quiz/GameOver.h"
#include "services/GoogleInAppReview.h"
#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Drives GameOver to its result screen again and again and watches whether the rating sheet
// becomes active. Win() counts as one won level and SheetShown() reads the outcome a frame later.
// The harness is built anew for every test, but the review state is static, so SetUp clears it
// before the scene loads; otherwise wins from one test would count towards the eighth of the next.
class ReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        GoogleInAppReview::ResetForTests();
        // Set after the harness member is built, because its constructor resets Params, and before
        // Load, so the scene starts in this mode.
        Params::levelMode = 1;
        Params::maxCountCars = 1;
        ASSERT_TRUE(h.Load("Game"));
        go = h.Get<GameOver>("GameOverCanvas/GameOver");
        ASSERT_NE(go, nullptr);
    }
    void Win() {
        Params::guess = true;
        go->ShowGameOverScreen();
        h.Frames(1);
    }
    bool SheetShown() { return h.Find("RatingCanvas/RatingSheet")->activeInHierarchy(); }

    GameHarness h{"comparison"};
    GameOver* go = nullptr;
};

TEST_F(ReviewTest, OnlyTheEighthWonLevelOfARunShowsTheSheet) {
    for (int won = 1; won <= 7; ++won) {
        Win();
        EXPECT_FALSE(SheetShown()) << "won level " << won;
    }
    Win();
    EXPECT_TRUE(SheetShown()) << "won level 8";
    // Compared as a difference, since the opener's record may already hold entries from before the
    // tap.
    const std::size_t opened = Opener::Opened().size();
    h.Tap("RatingCanvas/RatingSheet/Panel/Later");
    EXPECT_FALSE(SheetShown());
    Win();
    EXPECT_FALSE(SheetShown()) << "won level 9";
    EXPECT_EQ(Opener::Opened().size(), opened);  // later opens nothing
}

TEST_F(ReviewTest, RateOpensTheStorePageOfTheSettingsAndTheSheetComesOncePerRun) {
    for (int won = 1; won <= 8; ++won) Win();
    ASSERT_TRUE(SheetShown());
    const std::size_t opened = Opener::Opened().size();
    h.Tap("RatingCanvas/RatingSheet/Panel/Rate");
    EXPECT_FALSE(SheetShown());
    ASSERT_EQ(Opener::Opened().size(), opened + 1);
    EXPECT_EQ(Opener::Opened().back(), Settings::Get("storeUrl"));
    // Another request in the same run (a new scene, a second caller) asks nothing more.
    h.Get<GoogleInAppReview>("RatingCanvas")->RatingRequest();
    EXPECT_FALSE(SheetShown());
}

TEST_F(ReviewTest, BackClosesTheSheetBeforeTheResultScreen) {
    for (int won = 1; won <= 8; ++won) Win();
    ASSERT_TRUE(SheetShown());
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_FALSE(SheetShown());
    // Still in the same scene: the key press was used up by the sheet and did not also leave the
    // result screen.
    EXPECT_EQ(h.world().sceneName(), "Game");
}

}  // namespace
}  // namespace vorna
