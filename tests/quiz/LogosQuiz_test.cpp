// The logos quiz on its real scene: the disguise by level, the one shared countdown, the
// eight questions of a level and how a level ends.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "quiz/QuestionUnavailable.h"
#include "quiz/logos/AnswerLogosManager.h"
#include "quiz/logos/GameLogosManager.h"
#include "services/ReportManager.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "tables/CsvModelsManager.h"

namespace vorna {
namespace {
using test::GameHarness;

TEST(LogosDisguise, GrowsWithTheLevelWithinItsRanges) {
    struct Case {
        int level;
        float pos, rot, scaleLo, scaleHi;
        bool window;
    };
    const Case cases[] = {{1, 0, 0, 1, 1, false},       {3, 0, 0, 1, 1, false},          {4, 50, 15, 1.5f, 2, false},
                          {8, 50, 15, 1.5f, 2, false},  {9, 150, 40, 1.5f, 2.5f, false}, {16, 300, 70, 2, 3.5f, false},
                          {21, 200, 50, 2, 2.5f, true}, {60, 200, 50, 2, 2.5f, true}};
    Random::Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (int i = 0; i < 200; ++i) {
            const auto d = GameLogosManager::DrawDisguise(c.level);
            EXPECT_GE(d.pos, -c.pos);
            EXPECT_LT(d.pos, c.pos == 0 ? 1 : c.pos);
            EXPECT_GE(d.rot, -c.rot);
            EXPECT_LT(d.rot, c.rot == 0 ? 1 : c.rot);
            EXPECT_GE(d.scale, c.scaleLo);
            EXPECT_LE(d.scale, c.scaleHi);
            EXPECT_EQ(d.maskWindow, c.window);
        }
    }
}

class LogosLevel : public ::testing::Test {
protected:
    void Open(int level) {
        Params::levelLogosCount = level;
        ASSERT_TRUE(h.Load("Game_Logos"));
        question = GameLogosManager::instance.get();
        ASSERT_NE(question, nullptr);
    }
    Image* Logo() { return h.Get<Image>("Canvas/Game/Card/Window/Logo"); }
    Image* Window() { return h.Get<Image>("Canvas/Game/Card/Window"); }
    bool GameOverShown() { return h.Find("GameOverCanvas/GameOver/Screen")->activeInHierarchy(); }
    // Waits out the question's input block, thinks, then taps an answer.
    void Answer(bool right, double thinking) {
        h.Wait(3.0 + thinking);
        const int slot = right ? Params::correctLogoAnswer : (Params::correctLogoAnswer + 1) % 4;
        h.Tap("Canvas/Game/Answer_" + std::to_string(slot + 1));
    }
    GameHarness h;
    GameLogosManager* question = nullptr;
};

TEST_F(LogosLevel, EarlyLevelsShowTheLogoPlainAndLevel21ThroughTheSecondWindow) {
    Open(2);
    h.Frames(1);
    EXPECT_EQ(Logo()->gameObject()->rect().localPosition().x, 0);
    EXPECT_EQ(Logo()->gameObject()->rect().localEulerAngles.z, 0);
    EXPECT_EQ(Logo()->gameObject()->rect().localScale.x, 1);
    EXPECT_EQ(Window()->sprite.path(), "images/icons/mask-square");

    Open(21);
    h.Frames(1);
    EXPECT_EQ(Window()->sprite.path(), "images/bg/mask_2");
    EXPECT_GE(Logo()->gameObject()->rect().localScale.x, 2);
    // the answer shows the logo plain through the square window
    Answer(true, 0.5);
    EXPECT_EQ(Window()->sprite.path(), AnswerLogosManager::kSquareWindow);
    EXPECT_EQ(Logo()->gameObject()->rect().localScale.x, 1);
    h.Wait(2.1);  // the next question of level 21 uses the second window again
    EXPECT_EQ(Window()->sprite.path(), "images/bg/mask_2");
}

TEST_F(LogosLevel, EightRightAnswersWithFifteenSecondsOfThinkingPassAndPay) {
    Open(1);
    PlayerStats::money = 0;
    Params::currentLogosQuestion = 1;
    for (int q = 1; q <= 8; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(h.Get<Text>("Canvas/TopBar/QuestionCount/Text")->text, std::to_string(q) + "/8");
        // the four names are four different brands
        const int ids[] = {question->index1, question->index2, question->index3, question->index4};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) EXPECT_NE(ids[i], ids[j]);
        Answer(true, 15.0 / 8);
        if (q < 8) h.Wait(2.0);
        EXPECT_FALSE(GameOverShown());
    }
    // the 3 s opening of every question and the 2 s between them cost no countdown time
    // (about a second is left; the waits above round up to whole frames)
    EXPECT_GT(question->timeLeft, 0.3);
    EXPECT_LT(question->timeLeft, 1.1);
    h.Wait(2.1);
    EXPECT_TRUE(GameOverShown());
    EXPECT_EQ(Params::levelLogosCount, 2);
    EXPECT_EQ(Prefs::GetInt("CurrentLogosLevel"), 2);
    EXPECT_EQ(Params::currentLogosQuestion, 1);
    h.Wait(3);
    EXPECT_EQ(PlayerStats::money, Params::logosModeReward);
}

TEST_F(LogosLevel, AWrongAnswerAtQuestionFiveEndsTheLevelAndStartsTheCountAgain) {
    Open(1);
    Params::currentLogosQuestion = 1;
    for (int q = 1; q <= 4; ++q) {
        Answer(true, 0.2);
        h.Wait(2.05);
    }
    EXPECT_EQ(Params::currentLogosQuestion, 5);
    Answer(false, 0.2);
    h.Wait(1.9);
    EXPECT_FALSE(GameOverShown());
    h.Wait(0.2);
    EXPECT_TRUE(GameOverShown());
    EXPECT_EQ(Params::currentLogosQuestion, 1);
    EXPECT_EQ(Params::levelLogosCount, 1);
    EXPECT_FALSE(Prefs::HasKey("CurrentLogosLevel"));
}

TEST_F(LogosLevel, WhenTheCountdownRunsOutNoAnswerIsTakenAnyMore) {
    Open(1);
    Params::currentLogosQuestion = 1;
    h.Wait(3 + 16 + 0.1);
    EXPECT_LE(question->timeLeft, 0);
    // a tap in the two seconds before the game-over screen starts no second ending
    const int slot = Params::correctLogoAnswer;
    question->CanvasUnBlock();
    h.Tap("Canvas/Game/Answer_" + std::to_string(slot + 1));
    EXPECT_FALSE(Params::guess);
    h.Wait(2.1);
    EXPECT_TRUE(GameOverShown());
    EXPECT_EQ(Params::levelLogosCount, 1);
    EXPECT_EQ(Params::currentLogosQuestion, 1);
}

TEST_F(LogosLevel, TheCountdownHoldsWhileTheGameIsInTheBackground) {
    Open(1);
    h.Wait(4);
    const float left = question->timeLeft;
    EXPECT_LT(left, 16);
    h.world().NotifyPause(true);
    h.Wait(20);
    EXPECT_FLOAT_EQ(question->timeLeft, left);
    h.world().NotifyPause(false);
    h.Wait(1);
    EXPECT_NEAR(question->timeLeft, left - 1, 0.05);
    EXPECT_FALSE(GameOverShown());

    // a question that comes in while the game is away does not start counting there
    h.Tap("Canvas/Game/Answer_" + std::to_string(Params::correctLogoAnswer + 1));
    const float afterAnswer = question->timeLeft;
    h.world().NotifyPause(true);
    h.Wait(10);  // the next question is shown and its resume falls due
    EXPECT_FLOAT_EQ(question->timeLeft, afterAnswer);
    h.world().NotifyPause(false);
    h.Wait(0.5);
    EXPECT_LT(question->timeLeft, afterAnswer);
}

TEST_F(LogosLevel, TheCountdownHoldsWhileAQuestionIsBeingReported) {
    Open(1);
    h.Wait(4);
    const float left = question->timeLeft;
    h.Tap("Canvas/TopBar/Report");
    ASSERT_TRUE(h.Find("ReportCanvas/ReportPopup")->activeInHierarchy());
    h.Wait(20);  // longer than the whole countdown
    EXPECT_FLOAT_EQ(question->timeLeft, left);
    EXPECT_FALSE(GameOverShown());

    // closed by its cross: the count goes on from where it stood
    h.Wait(0.5);
    h.Tap("ReportCanvas/ReportPopup/Panel/Close");
    h.Wait(1);
    EXPECT_NEAR(question->timeLeft, left - 1, 0.05);

    // sent: held through the thank-you card too, then on again
    h.Tap("Canvas/TopBar/Report");
    h.Wait(0.5);
    h.Tap("ReportCanvas/ReportPopup/Panel/Send");
    ASSERT_TRUE(h.Find("ReportCanvas/TnxPopup")->activeInHierarchy());
    const float sent = question->timeLeft;
    h.Wait(ReportManager::kCloseSeconds - 0.2);
    EXPECT_FLOAT_EQ(question->timeLeft, sent);
    h.Wait(1);
    EXPECT_LT(question->timeLeft, sent);
    EXPECT_FALSE(GameOverShown());
}

TEST_F(LogosLevel, ALevelSavedWhenTheTableWasLongerStillAsksOnlyItsLogos) {
    // The ladder's level is not bounded by the number of logos: a player who reached level 78
    // when the table had 78 marks plays on, asked only the marks the table still has.
    Prefs::SetInt("CurrentLogosLevel", 78);
    Params::levelLogosCount = Prefs::GetInt("CurrentLogosLevel", 1);
    Open(Params::levelLogosCount);
    ASSERT_EQ(CsvLogosManager::rowList.size(), static_cast<std::size_t>(Params::maxCountLogos));
    Params::currentLogosQuestion = 1;
    for (int q = 1; q <= 3; ++q) {
        SCOPED_TRACE(q);
        EXPECT_FALSE(question->questionHeld());
        const int ids[] = {question->index1, question->index2, question->index3, question->index4};
        for (int id : ids) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, Params::maxCountLogos);
            const auto* row = CsvLogosManager::Find_id(std::to_string(id));
            ASSERT_NE(row, nullptr);
            EXPECT_FALSE(row->mark.empty());
        }
        EXPECT_EQ(Logo()->sprite.path(), "images/car_logos/" + std::to_string(ids[Params::correctLogoAnswer]));
        Answer(true, 0.2);
        h.Wait(2.05);
    }
    EXPECT_EQ(h.Get<Text>("Canvas/TopBar/LevelCountObj/LevelCount")->text, "78");
}

TEST_F(LogosLevel, TooFewLogosToAskKeepInputOffAndStartNoCountdown) {
    Params::maxCountLogos = 3;
    Open(1);
    h.Wait(5);
    EXPECT_TRUE(question->questionHeld());
    EXPECT_FALSE(question->running);
    // the shared card covers the answers and leads back to the menu
    EXPECT_TRUE(h.Get<QuestionUnavailable>("QuestionUnavailable")->shown());
    h.Wait(3);
    EXPECT_FALSE(GameOverShown());
}

}  // namespace
}  // namespace vorna
