// The automatic account and the leaderboard window of the main menu, against the game's
// own local backend (or a backend that cannot be reached).
#include "services/PlayFabManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "duel/LocalResponder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/Secrets.h"
#include "engine/render/Renderer.h"
#include "services/PostToLeaderboard.h"
#include "state/Keys.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

using test::GameHarness;
using test::LocalResponder;

// Runs frames until every backend request has been answered.
void Settle(GameHarness& game) {
    // The limit is real time, not game time, so a request that is never answered fails the test
    // instead of hanging it. A failed ASSERT leaves only this helper, and the calling test carries
    // on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Backend::Client() && Backend::Client()->InFlight() > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "backend requests unanswered";
        // The sleep gives the backend time to answer; the frame after it lets the game take the
        // answer in and send any request that follows from it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        game.Frames(1);
    }
    game.Frames(1);
}

// The main menu with the tutorial done, its start-up's requests answered.
class MainMenu : public ::testing::Test {
protected:
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to go for fi_FI to count; the
    // tests expect the country FI. This runs before the harness exists, as each test creates its
    // own in its body.
    void SetUp() override {
        ::setenv("LANG", "fi_FI.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
    }
    // Can be called again on the same harness to stand for a later start: the menu is loaded anew
    // while the stored preferences remain.
    void Start(GameHarness& game) {
        Prefs::SetInt("Complete_Tutorial", 1);
        ASSERT_TRUE(game.Load("Main_menu"));
        Settle(game);
        // The registration's login follows its answer.
        Settle(game);
    }
    PlayFabManager* Manager(GameHarness& game) { return game.Get<PlayFabManager>("Logic"); }
    // The success callback writes into a local by reference, so the answer must have arrived
    // before this returns; Settle sees to that. A backend error fails the test and leaves the list
    // empty.
    std::vector<LeaderboardEntry> Board(GameHarness& game, const char* statistic) {
        std::vector<LeaderboardEntry> entries;
        Backend::Client()->GetLeaderboard(
            statistic, 0, 50, [&](const std::vector<LeaderboardEntry>& e) { entries = e; },
            [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
        Settle(game);
        return entries;
    }
};

TEST_F(MainMenu, AFreshInstallRegistersLogsInAndKnowsItsCountry) {
    GameHarness game;
    Start(game);
    EXPECT_EQ(Prefs::GetInt(keys::Registered), 1);
    // regex_match has to match the whole string, so the part before the @ is exactly 10 to 14
    // letters or digits with nothing around it.
    EXPECT_TRUE(
        std::regex_match(Prefs::GetString(keys::Email), std::regex("[A-Za-z0-9]{10,14}@players\\.vorna\\.example")))
        << Prefs::GetString(keys::Email);
    std::smatch number;
    // The match results point into this string, so it has to be a local that outlives them.
    const std::string name = Prefs::GetString(keys::PlayerName);
    ASSERT_TRUE(std::regex_match(name, number, std::regex("PLAYER([0-9]+)"))) << name;
    EXPECT_GE(std::stoi(number[1]), 100);
    EXPECT_LE(std::stoi(number[1]), 9998);
    EXPECT_FALSE(Prefs::GetString(keys::Id).empty());
    EXPECT_EQ(Prefs::GetString(keys::CountryCode), "FI");
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt(keys::LoginType, -1), 0);
    // The password lives in the secret store only, and is this installation's own.
    const auto password = Secrets::Get("password");
    ASSERT_TRUE(password);
    EXPECT_GE(password->size(), 20u);
    EXPECT_FALSE(Prefs::HasKey("password"));
    EXPECT_TRUE(Backend::Client()->IsLoggedIn());
    // The Save control follows the login: it is enabled here, and disabled in the tests with an
    // unreachable server and after a logout.
    EXPECT_TRUE(game.Get<Selectable>("Popups/LeaderboardPopup/Panel/NameRow/Save")->interactable);
    EXPECT_EQ(Manager(game)->inputName->text, name);
}

TEST_F(MainMenu, TheNextStartLogsIntoTheSameAccountAndPostsTheCurrentValues) {
    GameHarness game;
    Start(game);
    const std::string id = Prefs::GetString(keys::Id);
    // These are set after the first start, so only the second one can have posted them. The three
    // values differ, so one posted under the wrong statistic would show.
    Prefs::SetInt(keys::CurrentLevel, 7);
    Prefs::SetInt(keys::CurrentPuzzleLevel, 3);
    Prefs::SetInt(keys::CurrentDuelLevel, 2);
    // The first start logged its own registration; without clearing, the check for "Try to
    // register" would find that one.
    Log::Clear();
    Start(game);
    EXPECT_EQ(Prefs::GetString(keys::Id), id);
    EXPECT_FALSE(Log::Contains("Try to register"));
    EXPECT_TRUE(Log::Contains("existing account"));
    // The first element is spelled out as a std::pair because the list's type is deduced from it;
    // the bare braces after it are then converted to the same type.
    for (const auto& [statistic, value] : {std::pair{"rating", 7}, {"puzzle_rating", 3}, {"duel_rating", 2}}) {
        const auto entries = Board(game, statistic);
        // A single entry also shows that the second start put no further account on the board.
        ASSERT_EQ(entries.size(), 1u) << statistic;
        EXPECT_EQ(entries[0].playerId, id);
        EXPECT_EQ(entries[0].value, value) << statistic;
        EXPECT_EQ(entries[0].countryCode, "FI");
    }
}

TEST_F(MainMenu, AnUnreachableServerKeepsTheAccount) {
    GameHarness game;
    // A port nothing listens on.
    BackendClient unreachable("http://127.0.0.1:9");
    // Kept so that it can be attached again at the end: the unreachable client is a local of this
    // test, and the backend must not go on using it after the test.
    BackendClient* local = Backend::Client();
    Backend::Attach(&unreachable);
    // Stores a complete account, so the start has something to log in with and something to lose.
    // The checks below go through each stored part, since a failed connection must change none of
    // them.
    Prefs::SetInt(keys::Registered, 1);
    Prefs::SetString(keys::Email, "keepme1234@players.vorna.example");
    Prefs::SetString(keys::PlayerName, "PLAYER555");
    ASSERT_TRUE(Secrets::Set("password", "stored-password-1"));
    Start(game);
    EXPECT_TRUE(Log::Contains("Email or Password isn't correct"));
    EXPECT_FALSE(Log::Contains("Try to register"));
    EXPECT_EQ(Prefs::GetString(keys::Email), "keepme1234@players.vorna.example");
    EXPECT_EQ(Prefs::GetString(keys::PlayerName), "PLAYER555");
    // Get returns an optional, and an empty one never equals a string, so this also shows that the
    // password is still stored.
    EXPECT_EQ(Secrets::Get("password"), "stored-password-1");
    EXPECT_FALSE(game.Get<Selectable>("Popups/LeaderboardPopup/Panel/NameRow/Save")->interactable);

    // Logged out: no window and no sound, and the menu's control says why.
    Audio::TakePlayed();
    Manager(game)->ShowLeaderboard();
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup")->activeSelf());
    EXPECT_TRUE(Audio::TakePlayed().empty());
    // The menu's own control takes another path than the direct call above: the window stays shut
    // as well, but the internet pop-up opens.
    CallOnLive("MenuManager", "ShowLeaderBoard");
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup")->activeSelf());
    EXPECT_TRUE(game.Find("Popups/InternetPopup")->activeSelf());
    // Scores made now are dropped, not queued.
    PostToLeaderboard::Post("rating", 9);
    // Checked straight after the post with no frame in between, before an attempt could be
    // answered and drop out of the count.
    EXPECT_EQ(unreachable.InFlight(), 0);
    Backend::Attach(local);
}

TEST_F(MainMenu, OnlyUnknownCredentialsMakeANewAccount) {
    GameHarness game;
    // The counterpart to the unreachable server: here the backend does answer, but it has never
    // seen this address. That refusal, and not a mere failure to connect, is what leads to a new
    // account.
    Prefs::SetInt(keys::Registered, 1);
    Prefs::SetString(keys::Email, "neverexisted@players.vorna.example");
    ASSERT_TRUE(Secrets::Set("password", "whatever-password"));
    Start(game);
    // The chain is longer than on a fresh install: a refused login, then a registration, then a
    // login. Start settles twice, and this adds the third round.
    Settle(game);
    EXPECT_TRUE(Log::Contains("Try to register"));
    EXPECT_NE(Prefs::GetString(keys::Email), "neverexisted@players.vorna.example");
    EXPECT_NE(Secrets::Get("password"), "whatever-password");
    EXPECT_TRUE(Backend::Client()->IsLoggedIn());
}

TEST_F(MainMenu, LogoutForgetsTheCredentialsAndTheNextStartRegistersAgain) {
    GameHarness game;
    Start(game);
    const std::string email = Prefs::GetString(keys::Email);
    Manager(game)->Logout_FB_PlayFab();
    EXPECT_FALSE(Prefs::HasKey(keys::Email));
    EXPECT_FALSE(Prefs::HasKey(keys::LoginType));
    EXPECT_FALSE(Secrets::Get("password"));
    // The flag stays at 1 after a logout, so it does not prove that credentials are stored. The
    // start below registers again in spite of it.
    EXPECT_EQ(Prefs::GetInt(keys::Registered), 1);
    EXPECT_FALSE(game.Get<Selectable>("Popups/LeaderboardPopup/Panel/NameRow/Save")->interactable);
    Start(game);
    Settle(game);
    EXPECT_TRUE(Prefs::HasKey(keys::Email));
    // A different address shows that a new account was made and the old one was not picked up
    // again.
    EXPECT_NE(Prefs::GetString(keys::Email), email);
}

// The player leaves the menu and comes back before the first start's registration is
// answered (a slow network): still one account, logged in, named as the menu shows.
TEST_F(MainMenu, AMenuStartedAgainDuringTheRegistrationMakesNoSecondAccount) {
    GameHarness game;
    Prefs::SetInt("Complete_Tutorial", 1);
    ASSERT_TRUE(game.Load("Main_menu"));
    // One frame lets the menu's start-up run; there is no Settle before the second load, so the
    // first registration is still open when the menu starts again.
    game.Frames(1);
    ASSERT_TRUE(game.Load("Main_menu"));
    game.Frames(1);
    Settle(game);
    Settle(game);
    const auto& log = Log::Entries();
    // Counts the attempts, because Log::Contains could not tell one registration from two.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e.text.find("Try to register") != std::string::npos; }),
              1);
    EXPECT_TRUE(Backend::Client()->IsLoggedIn());
    const std::string name = Prefs::GetString(keys::PlayerName);
    // The field belongs to the second menu, while the registration was begun by the first; the
    // name must reach the menu that is now on screen.
    EXPECT_EQ(Manager(game)->inputName->text, name);
    const auto entries = Board(game, "rating");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].playerId, Prefs::GetString(keys::Id));
    EXPECT_EQ(entries[0].displayName, name);
}

// The game closes before its registration's answer is handed to the menu: the next run
// registers.
TEST_F(MainMenu, ARegistrationThatGoesWithItsGameHoldsUpNoLaterOne) {
    {
        // The inner scope destroys this game with the answer still undelivered, before the next
        // harness is created.
        GameHarness game;
        Prefs::SetInt("Complete_Tutorial", 1);
        ASSERT_TRUE(game.Load("Main_menu"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // answered, no frame run
    }
    GameHarness game;
    // Anything that still marked a registration as under way after its game had gone would keep
    // this start from registering.
    Start(game);
    EXPECT_TRUE(Backend::Client()->IsLoggedIn());
    EXPECT_EQ(Prefs::GetInt(keys::Registered), 1);
}

TEST_F(MainMenu, TheNameFieldTakesTenCharactersAndANewNameReachesTheBoard) {
    GameHarness game;
    Start(game);
    InputField* input = Manager(game)->inputName.get();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->characterLimit, 10);
    // The generated name already fills much of the limit, as PLAYER555 takes nine of the ten
    // places, so the field is emptied before typing.
    input->SetText("", false);
    // The first letter is two bytes in UTF-8 but one character. The ten characters kept are
    // therefore eleven bytes, and a limit counted in bytes would have cut off the final h too.
    input->Type("\xC3\x96sterreich12");  // 12 characters
    EXPECT_EQ(input->text, "\xC3\x96sterreich");
    Manager(game)->UpdateName("");
    // No frame runs between the call and this check, so the call itself must show the mark; it
    // goes once the answer has been handled.
    EXPECT_TRUE(game.Find("Popups/LeaderboardPopup/Panel/NameRow/Save/Saving")->activeSelf());
    Settle(game);
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup/Panel/NameRow/Save/Saving")->activeSelf());
    EXPECT_EQ(Prefs::GetString(keys::PlayerName), "\xC3\x96sterreich");
    // at throws on an empty board and so fails the test, where plain indexing would be undefined
    // behaviour.
    EXPECT_EQ(Board(game, "rating").at(0).displayName, "\xC3\x96sterreich");
}

TEST_F(MainMenu, TheWindowOpensOnRatingAndFillsItsRows) {
    GameHarness game;
    // Set before the start, because the start-up posts the current level as the rating; the first
    // row shows this 12 later on.
    Prefs::SetInt(keys::CurrentLevel, 12);
    Start(game);
    // Discards the sounds of the start-up, so that the Button sound found below comes from opening
    // the window.
    Audio::TakePlayed();
    CallOnLive("MenuManager", "ShowLeaderBoard");
    // The window and its chosen tab are checked before Settle: they appear at once, while the rows
    // wait for the backend's answer.
    EXPECT_TRUE(game.Find("Popups/LeaderboardPopup")->activeSelf());
    EXPECT_TRUE(game.Find("Popups/LeaderboardPopup/Panel/Tabs/Levels/Chosen")->activeSelf());
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup/Panel/Tabs/Duel/Chosen")->activeSelf());
    const auto sounds = Audio::TakePlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Button"), sounds.end());
    Settle(game);
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup/Panel/Viewport/Loading")->activeSelf());
    // The same row object is read again after the change to the duel tab, where its score goes
    // from 12 to 0.
    auto* first = game.Get<UILeaderboardItem>("Popups/LeaderboardPopup/Panel/Viewport/List/Row1");
    EXPECT_EQ(first->txtScore->text, "12");
    // The background marks the player's own entry, which is the only one on this board.
    EXPECT_TRUE(first->bgImage->activeSelf());

    Manager(game)->ShowLeaderboardDuel();
    EXPECT_TRUE(game.Find("Popups/LeaderboardPopup/Panel/Tabs/Duel/Chosen")->activeSelf());
    Settle(game);
    EXPECT_EQ(first->txtScore->text, "0");  // no duel won yet, but the value was posted
    Manager(game)->CloseLeaderboard();
    EXPECT_FALSE(game.Find("Popups/LeaderboardPopup")->activeSelf());
}

TEST_F(MainMenu, ThreeEntriesFillRowsOneToThreeAndTheRestShowPlayer) {
    GameHarness game;
    Start(game);
    PlayFabManager* manager = Manager(game);
    ASSERT_EQ(manager->lstLeader.size(), 50u);
    // Replaces the stored id with a known one, so that exactly the second entry below belongs to
    // the player and gets the highlighted background.
    Prefs::SetString(keys::Id, "me");
    // Positions count from 0 but ranks are shown from 1, so position 0 reads "1". The last entry
    // has neither name nor country, to bring out both fallbacks.
    manager->FillRows({{0, "a", "Anna", "DE", 30}, {1, "me", "PLAYER42", "FI", 20}, {2, "c", "", "", 10}});
    const auto row = [&](int i) { return manager->lstLeader[static_cast<std::size_t>(i)].get(); };
    EXPECT_EQ(row(0)->txtRank->text, "1");
    EXPECT_EQ(row(0)->txtName->text, "Anna");
    EXPECT_EQ(row(0)->txtScore->text, "30");
    EXPECT_EQ(row(0)->countryFlag->sprite.path(), "images/flags/DE");
    EXPECT_FALSE(row(0)->bgImage->activeSelf());
    EXPECT_TRUE(row(1)->bgImage->activeSelf());
    EXPECT_EQ(row(2)->txtName->text, "Player");                      // no display name
    EXPECT_EQ(row(2)->countryFlag->sprite, manager->defaultAvatar);  // nor a country
    // The 47 rows without an entry keep their rank and show placeholders: row index 3 reads 4,
    // Player and 0, and index 49 reads 50.
    for (int i = 3; i < 50; ++i) {
        EXPECT_EQ(row(i)->txtRank->text, std::to_string(i + 1));
        EXPECT_EQ(row(i)->txtName->text, "Player");
        EXPECT_EQ(row(i)->txtScore->text, "0");
        EXPECT_EQ(row(i)->countryFlag->sprite, manager->defaultAvatar);
        EXPECT_FALSE(row(i)->bgImage->activeSelf());
    }
}

TEST(PlayFabManager, IdentifiersHaveTenToFourteenLettersOrDigits) {
    GameHarness game;
    PlayFabManager manager;
    std::set<std::size_t> lengths;
    for (int i = 0; i < 2000; ++i) {
        // Each round starts from an empty id, so the length measured is that of one generation.
        manager.playerID.clear();
        manager.GeneratePlayerID();
        lengths.insert(manager.playerID.size());
        ASSERT_TRUE(std::regex_match(manager.playerID, std::regex("[A-Za-z0-9]{10,14}"))) << manager.playerID;
    }
    // Comparing the whole set demands that each length from 10 to 14 turns up, not merely that
    // none falls outside. With 2000 rounds, an even draw all but cannot miss one.
    EXPECT_EQ(lengths, (std::set<std::size_t>{10, 11, 12, 13, 14}));
}

TEST(PlayFabManager, NamesArePlayerAndAHundredToNineThousandNineHundredNinetyEight) {
    GameHarness game;
    PlayFabManager manager;
    int low = 100000, high = 0;
    for (int i = 0; i < 500; ++i) {
        manager.GeneratePlayerName();
        // Skips the six letters of PLAYER, so PLAYER555 gives 555.
        const int n = std::stoi(Prefs::GetString(keys::PlayerName).substr(6));
        low = std::min(low, n);
        high = std::max(high, n);
    }
    EXPECT_GE(low, 100);
    EXPECT_LE(high, 9998);
    // Both ends are reached: not a narrower range.
    EXPECT_LT(low, 400);
    EXPECT_GT(high, 9700);
}

TEST(PlayFabManager, EightByEightPicturesAreReplacedByTheDefault) {
    const auto picture = [](int w, int h) {
        Texture t;
        t.width = w;
        t.height = h;
        return t;
    };
    // No picture at all is treated like the placeholder.
    EXPECT_TRUE(PlayFabManager::UseDefaultAvatar(nullptr));
    const Texture eight = picture(8, 8), tall = picture(8, 9), big = picture(64, 64);
    EXPECT_TRUE(PlayFabManager::UseDefaultAvatar(&eight));
    // Both sides have to be 8: a picture of 8 by 9 shares the width and is kept.
    EXPECT_FALSE(PlayFabManager::UseDefaultAvatar(&tall));
    EXPECT_FALSE(PlayFabManager::UseDefaultAvatar(&big));
}

// The bytes of a w x h PNG, as a server would send them.
std::string PngBytes(int w, int h) {
    Framebuffer fb;
    fb.Resize(w, h);
    // The process id keeps test processes that run side by side from writing to the same file.
    const auto file = std::filesystem::temp_directory_path() / ("vorna-avatar-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(Renderer::SavePng(fb, file, nullptr));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The bytes are in memory by now, so the file can go.
    std::filesystem::remove(file);
    return bytes.str();
}

TEST_F(MainMenu, ADownloadedPictureFillsItsRowAndAnythingElseShowsTheDefault) {
    GameHarness game;
    Start(game);
    PlayFabManager* manager = Manager(game);
    ASSERT_FALSE(manager->defaultAvatar.empty());
    // reachable chooses between the responder and a closed port, and shown says whether the
    // picture or the default must end up in the row. The body over the limit is a proper 16x16 PNG
    // followed by 2 << 20, that is 2097152, zero bytes, so only its size can get it refused.
    struct Case {
        const char* what;
        std::string body;
        bool reachable;
        bool shown;
    } cases[] = {
        {"a 16x16 picture", PngBytes(16, 16), true, true},
        {"the 8x8 placeholder", PngBytes(8, 8), true, false},
        {"not a picture", "<html>nothing here</html>", true, false},
        {"a picture wider than an avatar may be", PngBytes(2000, 1), true, false},
        {"an answer over the size limit", PngBytes(16, 16) + std::string(2 << 20, '\0'), true, false},
        {"no server", "", false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own responder, which lives until the end of the round and so outlasts
        // the download.
        LocalResponder server(LocalResponder::Mode::Answer, c.body);
        const std::string url =
            c.reachable ? server.url() : "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/a.png";
        Image* picture = manager->lstLeader[3]->countryFlag.get();
        // Empties the row first, so that a default left by the previous case cannot pass for this
        // one's result.
        picture->sprite = Sprite();
        manager->GetPicRoutine(url, 3);
        // Waiting for the result is not enough: the frame after it is what lets the game put the
        // picture into the row.
        WebRequest::AwaitResults(10);
        game.Frames(1);
        if (c.shown) {
            // An ASSERT, because the next line dereferences the picture.
            ASSERT_TRUE(picture->sprite.picture()) << c.what;
            EXPECT_EQ(picture->sprite.picture()->width(), 16) << c.what;
        } else {
            EXPECT_EQ(picture->sprite, manager->defaultAvatar) << c.what;
        }
    }
    // The 50 rows have the indexes 0 to 49, so 50 is the first one past the end.
    manager->GetPicRoutine("http://127.0.0.1:9/a.png", 50);  // no such row: a warning, nothing else
    EXPECT_TRUE(Log::Contains("No leaderboard row 50"));
}

}  // namespace
}  // namespace vorna
