// The duel on the real "Game_PvP" scene: questions, answers, the bot, the result and the
// ways out, with the connection check answered by a responder on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "duel/LocalResponder.h"
#include "duel/PvPAnswerManager.h"
#include "duel/PvPBotManager.h"
#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "duel/PvPResulManager.h"
#include "duel/PvPRewardManager.h"
#include "duel/Timer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "tables/CsvHpManager.h"
#include "tables/CsvModelsManager.h"

namespace vorna {
namespace {
using test::GameHarness;
using test::LocalResponder;

// Drives the duel scene through simulated taps, keys and game time, and checks what is on screen,
// in the static Params and in the stored Prefs. A test usually loads the scene with LoadQuiet,
// which ends in Bind, then opens a round with OpenRound or a result with Result. The component
// pointers belong to the loaded scene, so they have to be bound again after a reload before they
// are used. Params, Prefs and PlayerStats live outside the scene, so tests that repeat a case
// reset the values they depend on by hand.
class DuelTest : public ::testing::Test {
protected:
    // The scene with the connection check failing at once, so nothing moves on by itself;
    // tests then open the screens they need.
    void LoadQuiet() {
        // The probe starts with the scene, so its address has to be set before Load. A port nobody
        // listens on refuses the connection at once instead of waiting for a timeout.
        Settings::Set("probeUrl", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/health");
        ASSERT_TRUE(h.Load("Game_PvP"));
        h.Frames(2);
        Bind();
        // This proves that the probe has already failed before the panel is hidden; a check still
        // pending could move the screens later. A failed ASSERT here returns from the helper only,
        // and the calling test goes on.
        ASSERT_TRUE(h.Find("Canvas/Loading/NoInternet")->activeSelf());
        h.Find("Canvas/Loading")->SetActive(false);
    }
    void Bind() {
        c = h.Get<PvPController>("Logic");
        q = h.Get<PvPQuestionManager>("Logic");
        a = h.Get<PvPAnswerManager>("Logic");
        bot = h.Get<PvPBotManager>("Logic");
        timer = h.Get<Timer>("Logic");
        ASSERT_TRUE(c && q && a && bot && timer);
    }
    // Opens the game screen at round `round` with the bot held back, so a test decides
    // when it answers.
    void OpenRound(int round) {
        // The bot has to be detached before StartQuestion, so that the round starts without it.
        // Tests still reach it through their own `bot` pointer and call BotAnswer when they want
        // its answer.
        q->botManager = nullptr;
        Show("Canvas/Game", true);
        q->StartQuestion(round);
    }
    void Show(const std::string& path, bool on) { h.Find(path)->SetActive(on); }
    bool Active(const std::string& path) { return h.Find(path)->activeInHierarchy(); }
    std::string TextAt(const std::string& path) { return h.Get<Text>(path)->text; }
    std::string SpriteAt(const std::string& path) { return h.Get<Image>(path)->sprite.path(); }
    std::string Slot(int n, const char* part) {
        return TextAt("Canvas/Game/Answers/Answer_" + std::to_string(n) + "/" + part);
    }
    void TapSlot(int n) { h.Tap("Canvas/Game/Answers/Answer_" + std::to_string(n)); }
    // Picks the slot after the right one, wrapping at four: right slot 1 gives 2, and right slot 4
    // gives 4 % 4 + 1 = 1. It must be read after the question is prepared, since that sets the
    // right slot.
    int WrongSlot() const { return Params::correctPvpAnswer % 4 + 1; }
    // The result screen opened with these scores.
    void Result(int player, int botScore) {
        // The scores go in first because ShowResultScreen decides between win, loss and draw from
        // them, and settles money, wins and fuel as well.
        Params::pvpPlayerScore = player;
        Params::pvpBotScore = botScore;
        c->ShowResultScreen();
        h.Frames(1);
    }

    GameHarness h;
    PvPController* c = nullptr;
    PvPQuestionManager* q = nullptr;
    PvPAnswerManager* a = nullptr;
    PvPBotManager* bot = nullptr;
    Timer* timer = nullptr;
};

// ------------------------------------------------------------------ connection and players

TEST_F(DuelTest, OnlineTheSearchLastsThreeSecondsThenThePlayersFiveThenRoundOne) {
    LocalResponder responder;
    Settings::Set("probeUrl", responder.url());
    Prefs::SetString(keys::PlayerName, "Racer_Max");
    ASSERT_TRUE(h.Load("Game_PvP"));
    Bind();
    h.Frames(2);
    EXPECT_EQ(responder.requests(), 1);
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_FALSE(Active("Canvas/Loading/NoInternet"));
    // The two waits straddle the three-second mark: still searching after 2.9 s, opponent shown
    // after 3.1 s.
    h.Wait(2.9);
    EXPECT_FALSE(Active("Canvas/Players"));
    h.Wait(0.2);
    EXPECT_TRUE(Active("Canvas/Players"));
    EXPECT_FALSE(Active("Canvas/Loading"));
    EXPECT_EQ(TextAt("Canvas/Players/Player/Name"), "Racer_Max");
    EXPECT_EQ(TextAt("Canvas/Players/Player/Level"), "LEVEL 1");
    EXPECT_EQ(TextAt("Canvas/Players/Bot/Name"), Params::pvpBotName);
    EXPECT_FALSE(Params::pvpBotName.empty());
    // The drawn opponent is stored as soon as it is shown, which is what lets a later duel meet
    // the same one again.
    EXPECT_EQ(Prefs::GetInt(keys::PvPBotId), Params::pvpBotFlag);
    EXPECT_EQ(std::to_string(Prefs::GetInt(keys::PvPBotLevel)), Params::pvpBotLevel);
    // This test stores no country code, so the player gets the world flag.
    EXPECT_EQ(SpriteAt("Canvas/Players/Player/Flag"), "images/flags/WW");
    h.Wait(5);
    EXPECT_TRUE(Active("Canvas/Game"));
    EXPECT_FALSE(Active("Canvas/Players"));
    EXPECT_EQ(Params::currentPvPRound, 1);
}

TEST_F(DuelTest, ClosedPortShowsTheOfflinePanelAndGoesNoFurther) {
    LoadQuiet();
    // Ten seconds is longer than the 3 + 5 seconds an online start needs to reach round one, so a
    // flow that ignored the failed check would be seen here.
    h.Wait(10);
    EXPECT_FALSE(Active("Canvas/Players"));
    EXPECT_FALSE(Active("Canvas/Game"));
    EXPECT_EQ(Params::currentPvPRound, 0);
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
}

TEST_F(DuelTest, AProbeThatNeverAnswersTimesOutIntoTheOfflinePanel) {
    LocalResponder silent(LocalResponder::Mode::Silent);
    Settings::Set("probeUrl", silent.url());
    Settings::Set("probeTimeoutSeconds", "1");
    ASSERT_TRUE(h.Load("Game_PvP"));
    // Three frames are only 0.05 s of game time, so the one-second timeout is spent in real time
    // and not on the game's clock.
    h.Frames(3);
    EXPECT_TRUE(Active("Canvas/Loading/NoInternet"));
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}

TEST_F(DuelTest, LeavingDuringTheProbeLeavesNothingRunning) {
    LocalResponder silent(LocalResponder::Mode::Silent);
    Settings::Set("probeUrl", silent.url());
    // The timeout is far above the ten-second limit of the loop below, so a transfer that ends
    // within the loop was cancelled and did not simply time out.
    Settings::Set("probeTimeoutSeconds", "30");
    ASSERT_TRUE(h.Load("Game_PvP"));
    h.Get<PvPController>("Logic")->Back();  // before the first frame has waited for it
    const auto started = std::chrono::steady_clock::now();
    h.Frames(2);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    // the cancelled transfer ends at curl's next progress report, long before its timeout
    while (WebRequest::InFlight() > 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
}

TEST_F(DuelTest, OpponentLevelIsDrawnByThePlayersLevel) {
    LoadQuiet();
    struct Case {
        int level, from, to;
    };
    // The cases sit on the edges of the level bands: 100 still draws from 10 to 99, while 101
    // already draws from 101 to 499.
    for (const Case& k :
         {Case{1, 10, 99}, Case{501, 501, 999}, Case{1001, 1001, 1499}, Case{100, 10, 99}, Case{101, 101, 499}}) {
        std::set<int> seen;
        for (int i = 0; i < 60; ++i) {
            // A stored opponent would be reused, so both keys are removed to force a fresh draw on
            // each pass.
            Prefs::DeleteKey(keys::PvPBotId);
            Prefs::DeleteKey(keys::PvPBotLevel);
            Params::levelCount = k.level;
            c->ShowPlayersScreen();
            EXPECT_GE(c->botLevel, k.from) << k.level;
            EXPECT_LE(c->botLevel, k.to) << k.level;
            EXPECT_GE(c->index, 0);
            EXPECT_LT(c->index, 200);
            seen.insert(c->botLevel);
        }
        // Staying inside the range is not enough, as a constant level would pass too; 60 draws
        // must give more than ten different levels.
        EXPECT_GT(seen.size(), 10u) << k.level;
    }
}

TEST_F(DuelTest, AStoredOpponentIsMetAgainAndBackForgetsIt) {
    LoadQuiet();
    // The level 444 lies outside the range a new player would draw, so seeing it again shows that
    // it came from the store.
    Prefs::SetInt(keys::PvPBotId, 17);
    Prefs::SetInt(keys::PvPBotLevel, 444);
    c->ShowPlayersScreen();
    EXPECT_EQ(c->index, 17);
    EXPECT_EQ(Params::pvpBotLevel, "444");
    EXPECT_EQ(Params::pvpBotName, c->botNames[17]);
    EXPECT_EQ(TextAt("Canvas/Players/Bot/Level"), "LEVEL 444");
    EXPECT_EQ(h.Get<Image>("Canvas/Players/Bot/Flag")->sprite, c->botFlags[17]);
    c->Back();
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotLevel));
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
}

TEST_F(DuelTest, OpponentsComeFromTheTableWithTheirFlags) {
    LoadQuiet();
    ASSERT_GE(c->botNames.size(), 200u);
    ASSERT_EQ(c->botFlags.size(), c->botNames.size());
    EXPECT_EQ(c->botNames[0], "Stefan_Yugo");
    EXPECT_EQ(c->botFlags[0].path(), "images/flags/RS");
    // An index below zero or past the end of the table falls back to the world flag instead of
    // reading outside the list.
    EXPECT_EQ(c->FlagOf(-1).path(), "images/flags/WW");
    EXPECT_EQ(c->FlagOf(100000).path(), "images/flags/WW");
}

// ------------------------------------------------------------------ questions

TEST_F(DuelTest, RoundOneWritesNamesAndFlagsWithTheWorldFlagForAnUnknownCountry) {
    LoadQuiet();
    Prefs::SetString(keys::PlayerName, "Racer_Max");
    Params::pvpBotName = "Ioana_Turbo";
    Params::pvpBotFlag = 1;
    for (auto [code, flag] :
         {std::pair{"ZZ", "images/flags/WW"}, std::pair{"", "images/flags/WW"}, std::pair{"DE", "images/flags/DE"}}) {
        Prefs::SetString(keys::CountryCode, code);
        // Round one is opened again for each code because that is the round that writes the names
        // and flags. The empty code and the unknown one both end at the world flag.
        OpenRound(1);
        EXPECT_EQ(SpriteAt("Canvas/Game/PlayerSide/Flag"), flag) << code;
    }
    EXPECT_EQ(TextAt("Canvas/Game/PlayerSide/Name"), "Racer_Max");
    EXPECT_EQ(TextAt("Canvas/Game/BotSide/Name"), "Ioana_Turbo");
    EXPECT_EQ(SpriteAt("Canvas/Game/BotSide/Flag"), "images/flags/RO");
    EXPECT_EQ(TextAt("Canvas/Game/Round"), "ROUND 1");
    EXPECT_EQ(TextAt("Canvas/Game/Question"), "GUESS THE CAR");
    EXPECT_FALSE(Active("Canvas/Game/Picture/CarNameObj"));
}

TEST_F(DuelTest, NameQuestionsOfferFourDifferentCarsWithThePicturedOneInItsSlot) {
    LoadQuiet();
    std::set<int> layouts;
    for (int i = 0; i < 200; ++i) {
        q->PrepareNameQuestion();
        const std::set<int> ids{q->nameIndex1, q->nameIndex2, q->nameIndex3, q->nameIndex4};
        // A set drops duplicates, so four entries mean that no car is offered twice.
        ASSERT_EQ(ids.size(), 4u);
        for (int id : ids) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, Params::maxCountCars);
        }
        EXPECT_EQ(SpriteAt("Canvas/Game/Picture/Cover/Photo"), "images/level_1/" + std::to_string(q->nameIndex1));
        // nameIndex1 is the car in the picture and therefore the right answer; the other three
        // indexes are the wrong ones. Its name and year must stand in the slot that
        // correctPvpAnswer names.
        const auto* pictured = CsvHpManager::Find_id(std::to_string(q->nameIndex1));
        ASSERT_NE(pictured, nullptr);
        const int right = Params::correctPvpAnswer;
        EXPECT_EQ(Slot(right, "Name"), pictured->name);
        EXPECT_EQ(Slot(right, "Year"), pictured->year);
        layouts.insert(right);
    }
    // Over 200 questions the right answer must turn up in each of the four slots, so its place
    // cannot be learned.
    EXPECT_EQ(layouts, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(DuelTest, BrandQuestionsNeverOfferTheBrandsFirstRow) {
    LoadQuiet();
    std::set<std::string> brands;
    for (int i = 0; i < 300; ++i) {
        q->PrepareBrandQuestion();
        const auto rows = CsvHpManager::FindAll_brand(Params::brandName);
        // One row is left out and four cars are offered, so a brand needs at least five rows.
        ASSERT_GE(rows.size(), 5u);
        brands.insert(Params::brandName);
        for (int id : {q->nameIndex1, q->nameIndex2, q->nameIndex3, q->nameIndex4}) {
            EXPECT_NE(std::to_string(id), rows.front()->id);
            EXPECT_EQ(CsvHpManager::Find_id(std::to_string(id))->brand, Params::brandName);
        }
        for (int x : {q->x1, q->x2, q->x3, q->x4}) EXPECT_GE(x, 1);
    }
    // With 300 draws, a brand that can no longer be chosen shows up as a count below five.
    EXPECT_EQ(brands.size(), 5u);
}

TEST_F(DuelTest, ModelQuestionCoverDependsOnTheLevelAndAnswersAreModelNames) {
    LoadQuiet();
    // The cover changes between level 30 and 31. The second pass leaves round four open at level
    // 31, and the checks after the loop read that question.
    for (auto [level, cover] : {std::pair{30, "images/icons/mask-square"}, std::pair{31, "images/bg/mask_4"}}) {
        Params::levelCount = level;
        OpenRound(4);
        EXPECT_EQ(SpriteAt("Canvas/Game/Picture/Cover"), cover) << level;
    }
    EXPECT_EQ(TextAt("Canvas/Game/Question"), "GUESS THE CAR MODEL");
    const auto* model = CsvModelsManager::Find_id(std::to_string(q->nameIndex1));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Slot(Params::correctPvpAnswer, "Name"), model->name);
}

TEST_F(DuelTest, YearAndPowerRoundsShowOnlyNumbersAndTheCarsName) {
    LoadQuiet();
    OpenRound(5);
    EXPECT_TRUE(Active("Canvas/Game/Picture/CarNameObj"));
    EXPECT_EQ(TextAt("Canvas/Game/Picture/CarNameObj/CarName"), q->_carName);
    EXPECT_EQ(Slot(Params::correctPvpAnswer, "Year"), std::to_string(q->_carYear));
    for (int n = 1; n <= 4; ++n) {
        // In number rounds the name and the slot's image are made fully transparent, not switched
        // off, so the slot stays in place and can still be tapped.
        EXPECT_EQ(h.Get<Text>("Canvas/Game/Answers/Answer_" + std::to_string(n) + "/Name")->color.a, 0.f);
        EXPECT_EQ(h.Get<Image>("Canvas/Game/Answers/Answer_" + std::to_string(n))->color.a, 0.f);
    }
    OpenRound(6);
    EXPECT_EQ(TextAt("Canvas/Game/Round"), "BONUS ROUND");
    EXPECT_TRUE(Active("Canvas/Game/Picture/Bonus"));
    // The bonus round asks for power, but its number is written into the same Year text that round
    // five uses.
    EXPECT_EQ(Slot(Params::correctPvpAnswer, "Year"), std::to_string(q->_carHp));
}

// ------------------------------------------------------------------ answers and timing

TEST_F(DuelTest, TapsInTheFirstFiveSecondsAreIgnored) {
    LoadQuiet();
    OpenRound(1);
    // Two steps straddle the end of the lock: the tap after 4.9 s is dropped, the one after 4.9 +
    // 0.15 = 5.05 s counts. Other tests wait 5.05 s for the same reason.
    h.Wait(4.9);
    TapSlot(Params::correctPvpAnswer);
    EXPECT_FALSE(Params::playerAnswered);
    EXPECT_EQ(Params::pvpPlayerScore, 0);
    h.Wait(0.15);
    TapSlot(Params::correctPvpAnswer);
    EXPECT_TRUE(Params::playerAnswered);
}

TEST_F(DuelTest, ARightAnswerAtTenScoresTwentyAndFortyInTheBonusRound) {
    LoadQuiet();
    for (auto [round, points] : {std::pair{1, 20}, std::pair{5, 20}, std::pair{6, 40}}) {
        Params::pvpPlayerScore = 0;
        // Opening a round directly skips the course of a match, so the score and both answered
        // flags are cleared by hand for each case.
        Params::playerAnswered = Params::pvpBotAnswered = false;
        OpenRound(round);
        h.Wait(5.05);
        // The countdown starts 4.5 s into the round, so at 5.05 s it has run for 0.55 s and still
        // shows 10, the value the expected points are based on.
        EXPECT_EQ(TextAt("Canvas/Game/Clock/Time"), "10");
        TapSlot(Params::correctPvpAnswer);
        EXPECT_EQ(Params::pvpPlayerScore, points) << "round " << round;
        EXPECT_TRUE(Params::guess);
        EXPECT_FALSE(timer->running());
    }
    h.Wait(1.5);
    // The last case leaves 40 points, and the bar shows them as a share of 150: 40 / 150 is about
    // 0.267. The wait gives the bar time to get there.
    EXPECT_NEAR(h.Get<Image>("Canvas/Game/PlayerSide/Bar")->fillAmount, 40.f / 150, 0.011);
}

TEST_F(DuelTest, AWrongAnswerPaintsTheChosenAndTheRightSlotAndScoresNothing) {
    LoadQuiet();
    // One name round and one number round are enough to cover both texts, since the marks go on
    // whichever text carries the answer.
    for (auto [round, part] : {std::pair{2, "Name"}, std::pair{5, "Year"}}) {
        Params::playerAnswered = Params::pvpBotAnswered = false;
        OpenRound(round);
        h.Wait(5.05);
        // The wrong slot is worked out before the tap, so the same number serves for the tap and
        // for the colour checks after it.
        const int wrong = WrongSlot();
        TapSlot(wrong);
        const std::string field = part;  // clang 14 cannot capture a structured binding
        const auto path = [&](int n) { return "Canvas/Game/Answers/Answer_" + std::to_string(n) + "/" + field; };
        EXPECT_EQ(h.Get<Text>(path(wrong))->color, a->redColor) << round;
        EXPECT_EQ(h.Get<Text>(path(Params::correctPvpAnswer))->color, a->correctAnswer) << round;
        EXPECT_FALSE(Params::guess);
        EXPECT_EQ(Params::pvpPlayerScore, 0);
        EXPECT_EQ(h.Get<Image>("Canvas/Game/PlayerSide/Bar")->color, a->redColor);
        // Not by colour alone: a cross, a tick and a hatched bar.
        EXPECT_TRUE(h.Get<Text>(path(wrong))->text.starts_with("\u2718 ")) << round;
        EXPECT_TRUE(h.Get<Text>(path(Params::correctPvpAnswer))->text.starts_with("\u2714 ")) << round;
        EXPECT_EQ(SpriteAt("Canvas/Game/PlayerSide/Bar"), "images/ui/pill_hatched");
    }
}

TEST_F(DuelTest, WithLessMotionTheBarsJumpToTheirScoreOnTheSameClock) {
    LoadQuiet();
    Prefs::SetInt(Accessibility::kReducedMotionKey, 1);
    OpenRound(1);
    h.Wait(5.05);
    TapSlot(Params::correctPvpAnswer);
    const float target = 20.f / 150;
    Image* bg = h.Get<Image>("Canvas/Game/PlayerSide/BarBg");
    Image* bar = h.Get<Image>("Canvas/Game/PlayerSide/Bar");
    h.Frames(1);
    // The background bar reaches 20 / 150 within one frame of the tap, while the foreground has
    // not moved yet. It is still at zero about 0.52 s after the tap and has jumped to the target
    // by about 0.92 s.
    EXPECT_FLOAT_EQ(bg->fillAmount, target);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
    // The foreground starts half a second after the background would have finished.
    h.Wait(0.5);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
    h.Wait(0.4);
    EXPECT_FLOAT_EQ(bar->fillAmount, target);
    Prefs::SetInt(Accessibility::kReducedMotionKey, 0);
}

TEST_F(DuelTest, AnyAnswerLiftsTheCoverOnlyInRoundsThreeAndFour) {
    LoadQuiet();
    for (int round = 1; round <= 6; ++round) {
        for (bool right : {true, false}) {
            Params::playerAnswered = Params::pvpBotAnswered = false;
            // Level 40 is above 30, so round four starts with a real cover. At level 30 or below
            // it would start with mask-square, and there would be no change to see.
            Params::levelCount = 40;
            OpenRound(round);
            const std::string before = SpriteAt("Canvas/Game/Picture/Cover");
            h.Wait(5.05);
            TapSlot(right ? Params::correctPvpAnswer : WrongSlot());
            const std::string after = SpriteAt("Canvas/Game/Picture/Cover");
            if (round == 3 || round == 4) {
                EXPECT_NE(before, "images/icons/mask-square") << round;
                EXPECT_EQ(after, "images/icons/mask-square") << round;
            } else {
                EXPECT_EQ(after, before) << round;
            }
        }
    }
}

// Follows one match through three endings in a row, with each round started by the one before. A
// change to any pause shifts all the waits that come later.
TEST_F(DuelTest, WhoeverAnswersSecondClosesTheRoundAndTheCountdownClosesItWithoutAnAnswer) {
    LoadQuiet();
    // the player after the bot: the player's answer closes the round
    OpenRound(1);
    h.Wait(5.05);
    bot->BotAnswer();
    EXPECT_EQ(Params::currentPvPRound, 1);
    TapSlot(1);
    // The pause before the next round is 2.5 s from the second answer: still round one after 2.45
    // s, round two after 2.55 s.
    h.Wait(2.45);
    EXPECT_EQ(Params::currentPvPRound, 1);
    h.Wait(0.1);
    EXPECT_EQ(Params::currentPvPRound, 2);

    // the player before the bot: the round waits for the bot
    q->botManager = nullptr;
    h.Wait(5.05);
    TapSlot(1);
    // Four seconds is longer than the 2.5 s pause, so a round that closed on the player's answer
    // alone would have moved on by now. The countdown cannot end it either, because the tap
    // stopped it.
    h.Wait(4);
    EXPECT_EQ(Params::currentPvPRound, 2);
    bot->BotAnswer();
    h.Wait(2.55);
    EXPECT_EQ(Params::currentPvPRound, 3);

    // nobody: the countdown reaches "0" 10 s after it started and the round ends
    q->botManager = nullptr;
    const int scoreBefore = Params::pvpPlayerScore;
    // The countdown starts 4.5 s into the round, so 9.9 s later it shows its last \"1\", and the
    // next 0.2 s carries it over zero.
    h.Wait(4.5 + 9.9);
    EXPECT_EQ(Params::currentPvPRound, 3);
    EXPECT_EQ(TextAt("Canvas/Game/Clock/Time"), "1");
    h.Wait(0.2);
    EXPECT_EQ(TextAt("Canvas/Game/Clock/Time"), "0");
    // At zero the input is shut off and the round closes, but running out of time is not recorded
    // as an answer and leaves the score alone.
    EXPECT_FALSE(h.Get<Canvas>("Canvas")->inputEnabled);
    EXPECT_EQ(Params::pvpPlayerScore, scoreBefore);
    EXPECT_FALSE(Params::playerAnswered);
    // The same 2.5 s pause follows a countdown that ran out, so round four has started by now.
    h.Wait(2.5);
    EXPECT_EQ(Params::currentPvPRound, 4);
}

TEST_F(DuelTest, TapsBetweenRoundsAndAPauseChangeNothing) {
    LoadQuiet();
    OpenRound(1);
    h.Wait(5.05);
    bot->BotAnswer();
    TapSlot(Params::correctPvpAnswer);
    const int score = Params::pvpPlayerScore;
    h.Wait(1);
    for (int n = 1; n <= 4; ++n) TapSlot(n);  // during the pause before round 2
    EXPECT_EQ(Params::pvpPlayerScore, score);
    h.world().NotifyPause(true);
    h.world().NotifyPause(false);
    // Together with the second already waited this makes 2.6 s, just past the 2.5 s pause. The
    // round must still change on time, so pausing the app must neither cancel nor restart that
    // wait.
    h.Wait(1.6);
    EXPECT_EQ(Params::currentPvPRound, 2);
    EXPECT_FALSE(Params::playerAnswered);
    EXPECT_EQ(Params::pvpPlayerScore, score);
}

TEST_F(DuelTest, TheBotAnswersTwoToFourSecondsIntoTheCountdown) {
    LoadQuiet();
    std::set<int> delays;
    for (int i = 0; i < 40; ++i) {
        Params::pvpBotAnswered = Params::playerAnswered = false;
        Show("Canvas/Game", true);
        // OpenRound is not used here because it detaches the bot, and this test needs the bot to
        // choose its own moment.
        q->StartQuestion(1);
        // Skips to the start of the countdown, so the frames counted below measure the bot's delay
        // alone.
        h.Wait(4.5);
        int frames = 0;
        // The limit of 600 frames is ten seconds, the whole countdown, so a bot that never answers
        // fails the checks below instead of hanging the test.
        while (!Params::pvpBotAnswered && frames < 600) {
            h.Frames(1);
            ++frames;
        }
        const double seconds = frames / 60.0;
        EXPECT_GE(seconds, 1.95);
        EXPECT_LE(seconds, 4.1);
        // Adding 0.5 before the cut rounds to the nearest second, so 181 frames, about 3.02 s,
        // count as 3. The final set shows that all three delays occur.
        delays.insert(static_cast<int>(seconds + 0.5));
        // The player has not answered, so the countdown is still running and has to be stopped
        // before the next pass starts its round.
        timer->StopTimer();
    }
    EXPECT_EQ(delays, (std::set<int>{2, 3, 4}));
}

TEST_F(DuelTest, ANewPlayersBotIsAlwaysRightInRoundOneAndRightAt51In145InRoundSix) {
    LoadQuiet();
    Params::levelDuelCount = 0;
    // Calls BotAnswer without playing a round and takes a rise in the bot's score as a right
    // answer. The flags are cleared and the score is zeroed on each trial, so no trial depends on
    // the one before.
    auto rightShare = [&](int round, int trials) {
        Params::currentPvPRound = round;
        int right = 0;
        for (int i = 0; i < trials; ++i) {
            Params::pvpBotAnswered = Params::playerAnswered = false;
            const int before = Params::pvpBotScore;
            bot->BotAnswer();
            if (Params::pvpBotScore > before) ++right;
            Params::pvpBotScore = 0;
        }
        return static_cast<double>(right) / trials;
    };
    Random::Seed(1234);
    EXPECT_EQ(rightShare(1, 2000), 1.0);
    Random::Seed(4321);
    // 51 / 145 is about 0.352. With 20000 trials the usual scatter is about 0.003, so the margin
    // of 0.015 leaves room for chance but still catches a changed probability.
    EXPECT_NEAR(rightShare(6, 20000), 51.0 / 145, 0.015);
    Params::levelDuelCount = 121;
    // After 121 won duels the same 51 is measured against 75, so the bot is right in 0.68 of its
    // answers.
    EXPECT_NEAR(rightShare(6, 20000), 51.0 / 75, 0.015);
}

// ------------------------------------------------------------------ result and ways out

TEST_F(DuelTest, AWinIsCountedAndPaidWithTheResultTheRewardOnlyShowsIt) {
    LoadQuiet();
    Params::levelDuelCount = 4;
    Result(60, 40);
    EXPECT_TRUE(Active("Canvas/Result/Panel/WinText"));
    EXPECT_TRUE(Active("Canvas/Result/Panel/Next"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/Back"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/Rematch"));
    EXPECT_EQ(Params::levelDuelCount, 5);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentDuelLevel), 5);
    // The player starts with 20 and a win pays 25. The sum is already stored when the result
    // opens, before the reward is asked for.
    EXPECT_EQ(Prefs::GetInt(keys::Money), 45);
    h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
    h.Get<PvPResulManager>("Canvas/Result")->ShowReward();  // a second press pays nothing more
    EXPECT_EQ(PlayerStats::money, 45);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 45);
    EXPECT_TRUE(Active("Canvas/Reward"));
    EXPECT_FALSE(Active("Canvas/Result"));
}

// What the store holds once the last round closes, before the result is on screen: all a
// game killed at that moment keeps (every write is on disk when it returns).
TEST_F(DuelTest, AKillBeforeTheResultKeepsWhatTheMatchGaveOrCost) {
    struct Case {
        int player, botScore, fuel;
        int money, wins, fuelAfter;
        bool wait;
    };
    // The cases are a win, a loss on the last unit of fuel and a draw. The win gives 20 + 25 = 45
    // money and one win; the loss takes the fuel to zero and starts the refill wait; the draw
    // changes nothing.
    for (const Case& k :
         {Case{60, 40, 3, 45, 1, 3, false}, Case{10, 40, 1, 20, 0, 0, true}, Case{40, 40, 3, 20, 0, 3, false}}) {
        SCOPED_TRACE(k.player - k.botScore);
        LoadQuiet();
        // Fuel goes into the store as well as into Params, because in the win and the draw nothing
        // is charged and the check still expects to read it from disk.
        Prefs::SetInt(keys::Fuel, k.fuel);
        Params::fuelCount = k.fuel;
        Params::currentPvPRound = 6;
        Params::pvpPlayerScore = k.player;
        Params::pvpBotScore = k.botScore;
        // Closing round six settles the match at once, while the result screen opens only after
        // its pause. The first check falls between the two.
        a->NextRound();
        ASSERT_FALSE(Active("Canvas/Result"));
        const auto check = [&] {
            // A second store is opened from the same folder, so the values come from the file and
            // not from what the running game holds in memory.
            auto disk = PrefStore::Open(std::filesystem::path(Prefs::store()->file()).parent_path(), nullptr);
            ASSERT_TRUE(disk);
            EXPECT_EQ(disk->GetInt(keys::Money, 20), k.money);
            EXPECT_EQ(disk->GetInt(keys::CurrentDuelLevel), k.wins);
            EXPECT_EQ(disk->GetInt(keys::Fuel), k.fuelAfter);
            EXPECT_EQ(disk->HasKey(keys::SecLeft), k.wait);
        };
        check();
        // The result and its reward then change nothing more.
        h.Wait(PvPAnswerManager::kResultPause + 0.1);
        ASSERT_TRUE(Active("Canvas/Result"));
        h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
        check();
        // Stored and static values outlive the scene, so they return to a new player's state;
        // otherwise this case's money and wins would leak into the next.
        Prefs::DeleteAll();
        PlayerStats::money = 20;
        Params::levelDuelCount = 0;
    }
}

TEST_F(DuelTest, TheWinCounterAndTheWalletNeverWrap) {
    LoadQuiet();
    // Both values sit at or near the limit of int. One more win, or INT_MAX - 3 plus the reward of
    // 25, would overflow, so each must stop at INT_MAX.
    Params::levelDuelCount = INT_MAX;
    PlayerStats::money = INT_MAX - 3;
    Result(30, 10);
    EXPECT_EQ(Prefs::GetInt(keys::CurrentDuelLevel), INT_MAX);
    h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
    EXPECT_EQ(Prefs::GetInt(keys::Money), INT_MAX);
}

TEST_F(DuelTest, ALossCostsOneFuelExceptWithTheVipCard) {
    // The pass without the card has to come first, since the second one stores it and nothing in
    // the loop takes it away again.
    for (bool vip : {false, true}) {
        // With the key gone, finding it after the result tells whether this pass wrote fuel: the
        // charged loss does, the one with the card does not.
        Prefs::DeleteKey(keys::Fuel);
        if (vip) Prefs::SetInt(keys::Vip, 1);
        LoadQuiet();
        Params::fuelCount = 5;
        Result(10, 30);
        EXPECT_EQ(Params::fuelCount, vip ? 5 : 4) << vip;
        EXPECT_EQ(Prefs::HasKey(keys::Fuel), !vip);
        EXPECT_TRUE(Active("Canvas/Result/Panel/LoseText"));
        EXPECT_TRUE(Active("Canvas/Result/Panel/Back"));
        EXPECT_TRUE(Active("Canvas/Result/Panel/Rematch"));
        EXPECT_FALSE(Active("Canvas/Result/Panel/Next"));
        // the reward is not for a loss
        h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
        EXPECT_EQ(PlayerStats::money, 20);
        EXPECT_FALSE(Prefs::HasKey(keys::Money));
        EXPECT_FALSE(Active("Canvas/Reward"));
        EXPECT_TRUE(Active("Canvas/Result"));
    }
}

TEST_F(DuelTest, ADrawShowsOnlyBackAndCostsNothing) {
    LoadQuiet();
    Params::fuelCount = 5;
    Result(50, 50);
    EXPECT_TRUE(Active("Canvas/Result/Panel/DrawText"));
    EXPECT_TRUE(Active("Canvas/Result/Panel/Back"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/Next"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/Rematch"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/WinText"));
    EXPECT_FALSE(Active("Canvas/Result/Panel/LoseText"));
    EXPECT_EQ(Params::fuelCount, 5);
    EXPECT_EQ(Params::levelDuelCount, 0);
    h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
    EXPECT_EQ(PlayerStats::money, 20);
}

TEST_F(DuelTest, LeavingWithNoFuelGoesToTheFuelWait) {
    LoadQuiet();
    // The loss takes the last unit, 1 - 1 = 0, and with no fuel left the way out leads to the
    // waiting scene instead of the menu.
    Params::fuelCount = 1;
    Result(0, 30);
    EXPECT_EQ(Params::fuelCount, 0);
    Log::Clear();
    c->BackToMainMenu();
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Timer");
    EXPECT_EQ(Params::pvpPlayerScore, 0);
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
}

TEST_F(DuelTest, LeavingWithFuelGoesToTheMenu) {
    LoadQuiet();
    Params::fuelCount = 3;
    Result(30, 0);
    c->BackToMainMenu();
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
}

TEST_F(DuelTest, ARefusedRematchHidesItsControlAndForgetsTheOpponentAnAcceptedOneReloads) {
    bool refused = false, accepted = false;
    // The opponent's reply is random, so seeds are tried until both replies have been seen, with
    // at most 29 attempts.
    for (std::uint64_t seed = 1; seed < 30 && !(refused && accepted); ++seed) {
        LoadQuiet();
        Prefs::SetInt(keys::PvPBotId, 9);
        Prefs::SetInt(keys::PvPBotLevel, 55);
        Result(10, 30);
        // Seeding after the result is open keeps draws made while loading from affecting the
        // reply.
        Random::Seed(seed);
        auto* result = h.Get<PvPResulManager>("Canvas/Result");
        result->Rematch();
        result->Rematch();  // a second tap while waiting starts no second wait
        EXPECT_EQ(TextAt("Canvas/Result/Panel/Rematch/Label"), "Waiting...");
        // The reply comes four seconds after the first tap: still waiting at 3.9 s, decided at 4.1
        // s.
        h.Wait(3.9);
        EXPECT_TRUE(Active("Canvas/Result/Panel/Rematch"));
        h.Wait(0.2);
        // The scene name alone cannot tell the replies apart, since an accepted rematch loads the
        // same scene again. The Refused panel is what decides.
        if (h.world().sceneName() == "Game_PvP" && Active("Canvas/Result/Panel/Refused")) {
            refused = true;
            EXPECT_FALSE(Active("Canvas/Result/Panel/Rematch"));
            EXPECT_TRUE(Active("Canvas/Result/Panel/Back"));
            EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
            EXPECT_FALSE(Prefs::HasKey(keys::PvPBotLevel));
        } else {
            accepted = true;
            EXPECT_EQ(Params::pvpPlayerScore, 0);
            EXPECT_EQ(Params::pvpBotScore, 0);
            // Only the scores are reset for an accepted rematch; the stored opponent stays, so the
            // new duel finds the same one.
            EXPECT_EQ(Prefs::GetInt(keys::PvPBotId), 9);
            EXPECT_EQ(Prefs::GetInt(keys::PvPBotLevel), 55);
            EXPECT_TRUE(Active("Canvas/Loading"));  // the duel again, from its start
            EXPECT_FALSE(Active("Canvas/Result"));
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(accepted);
}

TEST_F(DuelTest, AcceptingTheOpponentsOfferPlaysAgainstTheSameOpponent) {
    LoadQuiet();
    Prefs::SetInt(keys::PvPBotId, 12);
    Prefs::SetInt(keys::PvPBotLevel, 77);
    Result(40, 20);
    h.Get<PvPResulManager>("Canvas/Result")->ShowReward();
    h.Frames(1);
    h.Get<PvPRewardManager>("Canvas/Reward")->RemachYes();
    EXPECT_FALSE(Active("Canvas/Reward"));
    h.Frames(3);
    // Accepting reloads the scene, so the old component pointers are no longer valid and must be
    // fetched again before `c` is used.
    Bind();
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_EQ(Params::pvpPlayerScore, 0);
    c->ShowPlayersScreen();
    EXPECT_EQ(c->index, 12);
    EXPECT_EQ(Params::pvpBotLevel, "77");
}

TEST_F(DuelTest, TheBackKeyOnAWonResultTakesTheRewardThenLeaves) {
    LoadQuiet();
    Params::fuelCount = 3;
    Result(40, 20);
    h.app().events().KeyPress(Key::Back);
    h.Frames(1);
    EXPECT_TRUE(Active("Canvas/Reward"));
    // The first Back does what the reward control does, and the 25 were already paid with the
    // result: 20 + 25 = 45. The second Back leaves without paying again.
    EXPECT_EQ(PlayerStats::money, 45);
    h.app().events().KeyPress(Key::Back);
    h.Frames(2);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(PlayerStats::money, 45);
}

TEST_F(DuelTest, TheResultOpensThreeSecondsAfterTheLastAnswerOfRoundSix) {
    LoadQuiet();
    OpenRound(6);
    h.Wait(5.05);
    TapSlot(1);
    h.Wait(1);
    bot->BotAnswer();
    // The three seconds count from the second answer: this moment is 3.95 s after the player's tap
    // but only 2.95 s after the bot's, and the result is still closed.
    h.Wait(2.95);
    EXPECT_FALSE(Active("Canvas/Result"));
    EXPECT_TRUE(Active("Canvas/Game"));
    h.Wait(0.1);
    EXPECT_TRUE(Active("Canvas/Result"));
    EXPECT_FALSE(Active("Canvas/Game"));
    EXPECT_FALSE(Active("Hud/Home"));
    // Input has to be on again by now, or the controls of the result screen could not be tapped.
    EXPECT_TRUE(h.Get<Canvas>("Canvas")->inputEnabled);
}

TEST_F(DuelTest, BackDuringTheLastRevealSettlesTheResultFirst) {
    LoadQuiet();
    Params::fuelCount = 5;
    // With the bot 100 points ahead and a wrong tap to follow, the match is a loss whatever the
    // bot adds.
    Params::pvpBotScore = 100;
    OpenRound(6);
    h.Wait(5.05);
    bot->BotAnswer();
    TapSlot(WrongSlot());
    // Both have answered round six, but the result screen is still waiting for its pause. Back in
    // this gap must open the result instead of leaving, so the lost duel is shown with its fuel
    // charged, 5 - 1 = 4.
    EXPECT_TRUE(a->resultPending());
    c->Back();
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Game_PvP");
    EXPECT_TRUE(Active("Canvas/Result"));
    EXPECT_EQ(Params::fuelCount, 4);
    // a second back leaves from the result, with the fuel already charged
    c->BackToMainMenu();
    h.Frames(1);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(Params::fuelCount, 4);
}

}  // namespace
}  // namespace vorna
