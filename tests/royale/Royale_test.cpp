// The royale on the real "Game_Royale" scene: the entry, the six players, the pool, the
// twenty rounds with their statuses, the lives, the prize and the ways out.
#include <gtest/gtest.h>

#include <set>

#include "duel/LocalResponder.h"
#include "duel/Timer.h"
#include "engine/core/Settings.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/AudioManager.h"
#include "royale/RoyaleAnswerManager.h"
#include "royale/RoyaleController.h"
#include "royale/RoyaleQuestionManager.h"
#include "royale/RoyaleRoundResultManager.h"
#include "royale/RoyaleRules.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// These are text colours; the statuses of the same names live in vorna::royale, so a check on a
// status has to write royale::kLeave in full.
constexpr Color kPassed{0x2e / 255.f, 0xcc / 255.f, 0x71 / 255.f, 1};
constexpr Color kRevive{1, 0xb2 / 255.f, 0x3e / 255.f, 1};
constexpr Color kLeave{0xe7 / 255.f, 0x4c / 255.f, 0x3c / 255.f, 1};

// The tolerance of 0.01 is about 2.5 steps of 255, enough to absorb rounding but far less than the
// gap between the three status colours. Alpha is not compared.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// Drives the real scene by waiting out its timings. The helpers must run in order: Load, then
// Enter, then Answer and Next in turn, since each one starts counting where the last stopped.
// Every test gets a new fixture, but Params and PlayerStats are static, so amounts such as money
// are compared with a value read earlier in the test.
class RoyaleTest : public ::testing::Test {
protected:
    // The scene offline: the entry screen shows with the offline panel, which does not
    // stop the royale.
    void Load() {
        // The address has to be set before the scene loads, because the offline panel is expected
        // two frames later.
        Settings::Set("probeUrl", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/health");
        ASSERT_TRUE(h.Load("Game_Royale"));
        h.Frames(2);
        c = h.Get<RoyaleController>("Logic");
        q = h.Get<RoyaleQuestionManager>("Logic");
        a = h.Get<RoyaleAnswerManager>("Logic");
        timer = h.Get<Timer>("Logic");
        rr = h.Get<RoyaleRoundResultManager>("Canvas/RoundResult");
        // The ASSERT macros leave only the function they stand in and need it to return void, so
        // Load and Enter cannot be given a return value as they are.
        ASSERT_TRUE(c && q && a && timer && rr);
        ASSERT_TRUE(Active("Canvas/Pay"));
        ASSERT_TRUE(Active("Canvas/Pay/NoInternet"));
        h.Find("Canvas/Pay/NoInternet")->SetActive(false);
    }
    // From the entry to round 1: 0.2 s, loading 3 s, players 5 s, bank 4 s.
    void Enter() {
        c->BuyAccess();
        // The steps add up to 12.2 s; the extra 0.05 s makes sure the last one has run before the
        // checks.
        h.Wait(0.2 + 3 + 5 + 4 + 0.05);
        ASSERT_TRUE(Active("Canvas/Game"));
        ASSERT_EQ(Params::currentRoyaleRound, 1);
    }
    // Answers the round now shown 5.1 s after its start, right or wrong, and waits until
    // its result screen is up (2 s to the waiting screen, 3 s on it).
    void Answer(bool right) {
        h.Wait(5.1);
        // The remainder picks the next slot round the four, so a wrong choice never hits the right
        // one: 1 gives 2, 3 gives 4 and 4 gives 1.
        const int slot = right ? Params::correctRoyaleAnswer : Params::correctRoyaleAnswer % 4 + 1;
        a->ChooseAnswerHp(slot);
        h.Wait(2.0);
        EXPECT_TRUE(Active("Canvas/Waiting"));
        h.Wait(3.05);
        EXPECT_TRUE(Active("Canvas/RoundResult"));
    }
    // From the round result to the next round's start.
    void Next(double alreadyWaited = 0) {
        // The result screen lasts 6 s in all. A test that has already spent time on it passes that
        // time in, so after a wait of 2.5 s only 3.5 s remain.
        h.Wait(6.0 - alreadyWaited);
        EXPECT_FALSE(Active("Canvas/RoundResult"));
    }
    // Ends with the following round on show and not yet answered: Play(3) from round 1 stops in
    // round 4.
    void Play(int rounds, bool right = true) {
        for (int i = 0; i < rounds; ++i) {
            Answer(right);
            Next();
        }
    }
    bool Active(const std::string& path) { return h.Find(path)->activeInHierarchy(); }
    std::string TextAt(const std::string& path) { return h.Get<Text>(path)->text; }
    std::string Row(int player) {
        return TextAt("Canvas/RoundResult/Panel/Player_" + std::to_string(player) + "/Status");
    }
    Color RowColor(int player) {
        return h.Get<Text>("Canvas/RoundResult/Panel/Player_" + std::to_string(player) + "/Status")->color;
    }
    // Player p sits at index p - 1, with the user first and the opponents at 1 to 5. The strings
    // are copies, so a list taken after one round can be compared with a later one.
    std::vector<std::string> Rows() {
        std::vector<std::string> r;
        for (int p = 1; p <= 6; ++p) r.push_back(Row(p));
        return r;
    }

    GameHarness h;
    // These point into the loaded scene and are null until Load. A test that loads a scene again
    // must fetch the ones it goes on using.
    RoyaleController* c = nullptr;
    RoyaleQuestionManager* q = nullptr;
    RoyaleAnswerManager* a = nullptr;
    Timer* timer = nullptr;
    RoyaleRoundResultManager* rr = nullptr;
};

TEST_F(RoyaleTest, EntryWithNoCoinsIsFreeAndLeadsThroughPlayersAndBankToRoundOne) {
    Load();
    PlayerStats::money = 0;
    c->BuyAccess();
    EXPECT_FALSE(Active("Canvas/Pay"));
    EXPECT_EQ(PlayerStats::money, 0);
    // The fallback of -1 differs from the expected 0, so this passes only if the balance was
    // really written to the preferences.
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 0);
    h.Wait(0.25);
    EXPECT_TRUE(Active("Canvas/Loading"));
    h.Wait(3);
    EXPECT_TRUE(Active("Canvas/Players"));
    EXPECT_FALSE(Active("Canvas/Loading"));
    // Five consecutive opponents of the table, their numbers in the shared record.
    const int first = Params::royale_2_BotFlag;
    EXPECT_GE(first, 0);
    EXPECT_LT(first, royale::kFirstOpponentRange);
    const auto names = royale::BotNameFields();
    const auto flags = royale::BotFlagFields();
    // Opponent i is entry first + i of the name table and is shown as player i + 2, because player
    // 1 is the user. If first is 7, entries 7 to 11 fill Player_2 to Player_6.
    for (int i = 0; i < royale::kOpponents; ++i) {
        EXPECT_EQ(*flags[static_cast<std::size_t>(i)], first + i);
        EXPECT_EQ(*names[static_cast<std::size_t>(i)], c->botNames[static_cast<std::size_t>(first + i)]);
        EXPECT_EQ(TextAt("Canvas/Players/Player_" + std::to_string(i + 2) + "/Name"),
                  c->botNames[static_cast<std::size_t>(first + i)]);
    }
    h.Wait(5);
    EXPECT_TRUE(Active("Canvas/Bank"));
    EXPECT_EQ(Params::royalePoolPrize, 300);
    EXPECT_EQ(TextAt("Canvas/Bank/Panel/Amount"), "300");
    h.Wait(4);
    EXPECT_TRUE(Active("Canvas/Game"));
    EXPECT_FALSE(Active("Canvas/Players"));
    EXPECT_EQ(Params::currentRoyaleRound, 1);
    // This field holds the kind of question and not a count: it is 1 for a name here, but 2 in
    // round 4 and 5 in round 10.
    EXPECT_EQ(Params::currentPvPRound, 1);
    EXPECT_EQ(TextAt("Canvas/Game/Round"), "ROUND 1");
}

TEST_F(RoyaleTest, ADebtKeepsThePlayerOut) {
    Load();
    PlayerStats::money = -5;
    c->BuyAccess();
    // One second is well past the 0.2 s after which an accepted entry shows the loading screen, so
    // a late start would be caught.
    h.Wait(1);
    EXPECT_TRUE(Active("Canvas/Pay"));
    EXPECT_FALSE(Active("Canvas/Loading"));
    EXPECT_EQ(PlayerStats::money, -5);
}

TEST_F(RoyaleTest, AWholeMatchSurvivedFollowsThePlanAndPaysThePool) {
    Load();
    const int fuel = Params::fuelCount;
    Enter();
    // Taken before any result is written. The plan has no statuses for round 4, so the opponents'
    // rows must still equal this list then; row 1 is left out of that comparison because it
    // carries the user's own result.
    const auto laidOut = Rows();
    Play(3);
    // Round 4: the label, and the opponents' rows as the scene laid them out.
    EXPECT_EQ(Params::currentPvPRound, 2);  // the mask question
    EXPECT_FALSE(Active("Canvas/Game/Picture/CarNameObj"));
    Answer(true);
    EXPECT_EQ(TextAt("Canvas/RoundResult/Panel/Round"), "ROUND 4");
    for (int p = 2; p <= 6; ++p) EXPECT_EQ(Row(p), laidOut[static_cast<std::size_t>(p - 1)]);
    EXPECT_EQ(Params::royale_2_status, 0);
    EXPECT_EQ(Row(1), "PASSED");
    Next();
    // Rounds 5 to 9, which leaves round 10 on show.
    Play(5);
    // Round 10: a year question; opponent 2 comes back and the pool grows to 350.
    EXPECT_EQ(Params::currentRoyaleRound, 10);
    EXPECT_EQ(Params::currentPvPRound, 5);
    EXPECT_TRUE(Active("Canvas/Game/Picture/CarNameObj"));
    EXPECT_EQ(TextAt("Canvas/Game/Round"), "ROUND 10");
    Answer(true);
    EXPECT_EQ(Row(2), "REVIVE");
    EXPECT_TRUE(Near(RowColor(2), kRevive));
    EXPECT_EQ(Row(3), "LEAVE");
    EXPECT_TRUE(Near(RowColor(3), kLeave));
    EXPECT_EQ(Params::royalePoolPrize, 300);  // the coins fly in 1.5 s later
    // Answer stops about 0.05 s into the result screen, so the pool is still 300 above; this wait
    // goes past the 1.5 s mark and the 50 is added.
    h.Wait(2.5);
    EXPECT_EQ(Params::royalePoolPrize, 350);
    EXPECT_EQ(TextAt("Canvas/RoundResult/Panel/Pool/Amount"), "350");
    Next(2.5);
    // Round 11 (a mask question again, with the slots back as laid out for names).
    EXPECT_EQ(Params::currentPvPRound, 2);
    EXPECT_EQ(h.Get<Text>("Canvas/Game/Answers/Answer_1/Year")->fontSize, 32);
    Answer(true);
    // A comeback is shown for one round only: the plan gives opponent 2 a revive in round 10 and a
    // pass in round 11.
    EXPECT_EQ(Row(2), "PASSED");
    EXPECT_TRUE(Near(RowColor(2), kPassed));
    const auto after11 = Rows();
    Next();
    Answer(true);  // round 12 changes nothing
    EXPECT_EQ(Rows(), after11);
    Next();
    Play(2);
    // Round 15: the power question under the bonus label; the pool reaches 400.
    EXPECT_EQ(Params::currentRoyaleRound, 15);
    EXPECT_EQ(Params::currentPvPRound, 6);
    EXPECT_EQ(TextAt("Canvas/Game/Round"), "BONUS ROUND");
    EXPECT_TRUE(Active("Canvas/Game/Picture/Bonus"));
    Answer(true);
    // The plan for round 15 is pass, leave, revive, leave, leave, starting with player 2, so the
    // revive at index 2 belongs to player 4.
    EXPECT_EQ(Row(4), "REVIVE");
    h.Wait(2.5);
    EXPECT_EQ(Params::royalePoolPrize, 400);
    Next(2.5);
    Play(2);
    EXPECT_EQ(Params::currentRoyaleRound, 18);
    // The result screen is hidden by now, but its texts keep what round 17 wrote.
    const auto after17 = Rows();
    EXPECT_EQ(after17, (std::vector<std::string>{"PASSED", "LEAVE", "LEAVE", "LEAVE", "LEAVE", "LEAVE"}));
    Play(2);
    EXPECT_EQ(Rows(), after17);
    // Round 20 answered right: first place, and the pool is in the wallet at once.
    const int before = PlayerStats::money;
    h.Wait(5.1);
    // The last round is played step by step instead of through Answer, because the wallet must be
    // checked before the waiting screen comes up.
    a->ChooseAnswerHp(Params::correctRoyaleAnswer);
    EXPECT_EQ(PlayerStats::money, before + 400);
    EXPECT_EQ(Prefs::GetInt(keys::Money), before + 400);
    h.Wait(5.05);
    EXPECT_EQ(Rows(), after17);
    EXPECT_FALSE(Active("Canvas/Result"));
    // After the last round the result screen gives way in 3 s and not 6, so Next does not fit
    // here.
    h.Wait(3);
    EXPECT_TRUE(Active("Canvas/Result"));
    EXPECT_FALSE(Active("Canvas/RoundResult"));
    EXPECT_TRUE(Active("Canvas/Result/Panel/WinText"));
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Place/Value"), "1");
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Rounds/Value"), "20");
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Right/Value"), "20");
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Prize/Value"), "400");
    EXPECT_EQ(Params::fuelCount, fuel);
    // The reward screen only shows what was paid.
    h.Tap("Canvas/Result/Panel/Next");
    EXPECT_TRUE(Active("Canvas/Reward"));
    EXPECT_EQ(PlayerStats::money, before + 400);
    EXPECT_EQ(TextAt("Canvas/Reward/Panel/Amount"), "+400");
}

TEST_F(RoyaleTest, TheThirdMissEndsTheMatchInThePlaceOfThoseStillIn) {
    Load();
    const int money = PlayerStats::money;
    Enter();
    Play(8);
    // Round 9: the countdown runs out without an answer, a miss.
    h.Wait(4.5 + 10 + 0.05);
    // A timeout leaves the same marks as a wrong answer: playerAnswered is true although nothing
    // was chosen, guess is false, and one of the three lives is gone.
    EXPECT_FALSE(h.Get<Canvas>("Canvas")->inputEnabled);
    EXPECT_TRUE(Params::playerAnswered);
    EXPECT_FALSE(Params::guess);
    EXPECT_EQ(a->lives(), 2);
    const std::string rightSlot = "Canvas/Game/Answers/Answer_" + std::to_string(Params::correctRoyaleAnswer) + "/Name";
    EXPECT_TRUE(Near(h.Get<Text>(rightSlot)->color, kPassed));
    a->ChooseAnswerHp(Params::correctRoyaleAnswer);  // too late: nothing changes
    // The late choice is the right slot on purpose, since an accepted one would raise the count to
    // 9.
    EXPECT_EQ(a->rightAnswers(), 8);
    h.Wait(5.05);
    EXPECT_TRUE(Active("Canvas/RoundResult"));
    EXPECT_EQ(Row(1), "LIVES LEFT 2");
    Next();
    Answer(false);  // round 10
    EXPECT_EQ(a->lives(), 1);
    Next();
    Answer(false);  // round 11: out
    EXPECT_EQ(Row(1), "LEAVE");
    EXPECT_TRUE(Near(RowColor(1), kLeave));
    h.Wait(3);
    EXPECT_TRUE(Active("Canvas/Result"));
    EXPECT_TRUE(Active("Canvas/Result/Panel/LoseText"));
    EXPECT_TRUE(Active("Canvas/Result/Panel/Rematch"));
    // Opponents 2, 4 and 6 are still in after round 11.
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Place/Value"), "4");
    // The round of the third miss counts as played: 8 right and 3 missed make 11.
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Rounds/Value"), "11");
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Right/Value"), "8");
    EXPECT_EQ(TextAt("Canvas/Result/Panel/Stats/Prize/Value"), "0");
    EXPECT_EQ(PlayerStats::money, money);
    // No round 12 follows.
    h.Wait(10);
    EXPECT_EQ(Params::currentRoyaleRound, 11);
}

TEST_F(RoyaleTest, AWrongYearPaintsTheNumbersAndAMaskAnswerLiftsTheCover) {
    Load();
    Enter();
    // StartRound builds its question from this number, so setting it first jumps straight to a
    // year round without playing the nine before it.
    Params::currentRoyaleRound = 10;
    q->StartRound();
    h.Wait(5.1);
    const int right = Params::correctRoyaleAnswer, wrong = right % 4 + 1;
    a->ChooseAnswerHp(wrong);
    auto caption = [&](int s) {
        return h.Get<Text>("Canvas/Game/Answers/Answer_" + std::to_string(s) + "/Year")->color;
    };
    EXPECT_TRUE(Near(caption(wrong), kLeave));
    EXPECT_TRUE(Near(caption(right), kPassed));
    EXPECT_EQ(TextAt("Canvas/Game/Banner/Text"), "\u2718 WRONG");

    ASSERT_TRUE(h.Load("Game_Royale"));  // a mask round of a new match
    h.Frames(2);
    // The second load made a new scene, so both managers are fetched again. The other pointers
    // still belong to the scene before and are not used from here on.
    a = h.Get<RoyaleAnswerManager>("Logic");
    q = h.Get<RoyaleQuestionManager>("Logic");
    Params::currentRoyaleRound = 4;
    // This part skips the entry, which would otherwise have brought up the game screen.
    h.Find("Canvas/Game")->SetActive(true);
    q->StartRound();
    EXPECT_EQ(h.Get<Image>("Canvas/Game/Picture/Cover")->sprite.path(), "images/bg/mask_2");
    h.Wait(5.1);
    a->ChooseAnswerHp(Params::correctRoyaleAnswer);
    EXPECT_EQ(h.Get<Image>("Canvas/Game/Picture/Cover")->sprite.path(), "images/icons/mask-square");
    EXPECT_EQ(TextAt("Canvas/Game/Banner/Text"), "\u2714 CORRECT");
}

TEST_F(RoyaleTest, ASecondRoyaleStartsAtRoundOneWithNewOpponentsAndAFreshPool) {
    Load();
    Enter();
    Play(10);
    EXPECT_EQ(Params::royalePoolPrize, 350);
    // In round 10 the plan has opponent 3 gone, so there is a status other than 0 for the next
    // load to clear.
    EXPECT_EQ(Params::royale_3_status, royale::kLeave);
    const std::string firstName = Params::royale_2_BotName;
    Load();
    EXPECT_EQ(Params::currentRoyaleRound, 1);
    EXPECT_EQ(Params::royale_3_status, 0);
    c->BuyAccess();
    h.Wait(3.25);
    // This relies on the new match starting from a different table entry than the last one, since
    // the same entry would give the same name.
    EXPECT_NE(Params::royale_2_BotName, firstName);
    h.Wait(5);
    EXPECT_EQ(Params::royalePoolPrize, 300);
    h.Wait(4);
    EXPECT_EQ(Params::currentRoyaleRound, 1);
    EXPECT_EQ(a->lives(), 3);
    EXPECT_EQ(TextAt("Canvas/Game/Lives/Count"), "3");
}

TEST_F(RoyaleTest, LeavingMidRoundLeavesNothingRunningAndNothingOwed) {
    Load();
    const int money = PlayerStats::money;
    Enter();
    h.Wait(5.1);
    a->ChooseAnswerHp(Params::correctRoyaleAnswer);
    // The waiting screen comes 2 s after the answer and the result 5 s after it, so 2.5 s leaves
    // in between, with steps of the round still to come.
    h.Wait(2.5);  // on the waiting screen
    c->Back();
    h.Frames(3);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    EXPECT_EQ(PlayerStats::money, money);
    EXPECT_EQ(Params::pvpPlayerScore, 0);
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    // Longer than the 2.5 s left of the waiting screen and the 6 s of a result together, so a step
    // that outlived the scene would show up.
    h.Wait(20);  // nothing of the match comes back
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
}

TEST_F(RoyaleTest, APauseOnTheWaitingScreenLosesNothing) {
    Load();
    Enter();
    h.Wait(5.1);
    a->ChooseAnswerHp(Params::correctRoyaleAnswer);
    h.Wait(2.5);
    ASSERT_TRUE(Active("Canvas/Waiting"));
    h.world().NotifyPause(true);
    h.world().NotifyPause(false);
    // With the 2.5 s before the pause this makes 5.1 s, just past the moment the result is due, so
    // the pause may neither drop nor delay it.
    h.Wait(2.6);
    EXPECT_TRUE(Active("Canvas/RoundResult"));
    EXPECT_EQ(Row(1), "PASSED");
    Next();
    EXPECT_EQ(Params::currentRoyaleRound, 2);
    EXPECT_FALSE(Params::playerAnswered);
    EXPECT_EQ(a->lives(), 3);
}

TEST_F(RoyaleTest, TapsWhileTheAnswersAreShutOrAfterTheAnswerChangeNothing) {
    Load();
    Enter();
    // The first 5 s the canvas is shut.
    h.Wait(1);
    h.Tap("Canvas/Game/Answers/Answer_1");
    EXPECT_FALSE(Params::playerAnswered);
    // The round is now 5.2 s old and the answers are open.
    h.Wait(4.2);
    const int right = Params::correctRoyaleAnswer;
    h.Tap("Canvas/Game/Answers/Answer_" + std::to_string(right));
    EXPECT_TRUE(Params::playerAnswered);
    EXPECT_EQ(a->rightAnswers(), 1);
    // The four slots include the right one and three wrong ones, so both a second point and a lost
    // life would be noticed.
    for (int s = 1; s <= 4; ++s) a->ChooseAnswerHp(s);
    EXPECT_EQ(a->rightAnswers(), 1);
    EXPECT_EQ(a->lives(), 3);
}

}  // namespace
}  // namespace vorna
