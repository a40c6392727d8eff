// The car collection and the brand screen, on their real scenes: prices by rarity,
// purchases that stay, the information window's language, the brand unlocks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "economy/CollectionManager.h"
#include "economy/MenuBrandManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"
#include "tables/CSVCollectionManager.h"

namespace vorna {
namespace {
using test::GameHarness;

// Drives the collection and brand scenes through a test harness and checks a purchase in three
// places: the coins in PlayerStats, the keys in Prefs and the active flags of scene objects. Both
// fixtures open their scene in SetUp, and a test may call Open again to load it a second time over
// the same Prefs, which shows what the manager rebuilds from stored keys. The closing test goes
// further and runs the game binary twice on one profile, so the purchases have to survive the end
// of a process.
std::string CardPath(int id, const char* part) {
    return "Canvas/Album/Page_" + std::to_string(id / 12 + 1) + "/Card_" + std::to_string(id) + "/" + part;
}

class CollectionScreen : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    // The manager is looked up again on every load, so the pointer refers to the scene just
    // opened. The function returns void because the ASSERT macros leave it with a plain return.
    void Open() {
        ASSERT_TRUE(h.Load("Collection"));
        h.Frames(1);
        manager = h.world().FindObjectOfType<CollectionManager>();
        ASSERT_NE(manager, nullptr);
    }
    // There are twelve cards to a page, numbered from 0: card 24 gives 24 / 12 + 1 = 3, so its
    // lock is looked up under Page_3/Card_24.
    bool Locked(int id) { return h.Find(CardPath(id, "Lock"))->activeSelf(); }
    GameHarness h;
    CollectionManager* manager = nullptr;
};

TEST_F(CollectionScreen, EachRarityCostsItsPriceAndOneCoinLessBuysNothing) {
    struct Case {
        int card, price;
    };
    // The cards are the first and last of each page, so a price that changed one card too early or
    // too late would show up: 11 still costs 150, while 12 already costs 300.
    for (const Case c : {Case{0, 150}, Case{11, 150}, Case{12, 300}, Case{23, 300}, Case{24, 500}, Case{35, 500}}) {
        SCOPED_TRACE(c.card);
        PlayerStats::money = c.price - 1;
        manager->UnlockCar(c.card);
        EXPECT_EQ(PlayerStats::money, c.price - 1);
        EXPECT_TRUE(Locked(c.card));
        // Asks for the key itself rather than its value, so a refused purchase that stored a 0
        // would fail here too.
        EXPECT_FALSE(Prefs::HasKey("unlockCar_" + std::to_string(c.card)));

        PlayerStats::money = c.price;
        manager->UnlockCar(c.card);
        EXPECT_EQ(PlayerStats::money, 0);
        // The default of -1 tells a stored 0 from a balance that was never saved.
        EXPECT_EQ(Prefs::GetInt("Money", -1), 0);
        EXPECT_EQ(Prefs::GetInt("unlockCar_" + std::to_string(c.card)), 1);
        EXPECT_FALSE(Locked(c.card));
        EXPECT_TRUE(h.Find(CardPath(c.card, "Car"))->activeSelf());
        EXPECT_FALSE(h.Find(CardPath(c.card, "Price"))->activeSelf());
    }
}

TEST_F(CollectionScreen, ACardAlreadyBoughtIsNeverChargedAgain) {
    PlayerStats::money = 1000;
    // The first call takes 150 from 1000 and leaves 850. The later calls, before and after the
    // reload, must leave that figure alone.
    manager->UnlockCar(3);
    manager->UnlockCar(3);
    EXPECT_EQ(PlayerStats::money, 850);
    Open();  // the screen again, as after a restart
    manager->UnlockCar(3);
    EXPECT_EQ(PlayerStats::money, 850);
    EXPECT_FALSE(Locked(3));
    // a number outside the album charges nothing
    manager->UnlockCar(36);
    // Card numbers run from 0 to 35, so 36 and -1 are the nearest numbers outside on either side.
    manager->UnlockCar(-1);
    EXPECT_EQ(PlayerStats::money, 850);
}

TEST_F(CollectionScreen, OnlyAStoredOneUnlocksACard) {
    // The key exists but holds 2, so card 5 must stay locked. The brand screen follows a different
    // rule, where the key's presence is enough.
    Prefs::SetInt("unlockCar_5", 2);
    Prefs::SetInt("unlockCar_6", 1);
    Open();
    EXPECT_TRUE(Locked(5));
    EXPECT_FALSE(h.Find(CardPath(5, "Car"))->activeSelf());
    EXPECT_FALSE(Locked(6));
}

TEST_F(CollectionScreen, PagesGoRoundInBothDirectionsWithTheirGlow) {
    auto glowOn = [&](int i) { return h.Find("Canvas/Tabs/Tab_" + std::to_string(i) + "/Glow")->activeSelf(); };
    EXPECT_EQ(manager->currentPage, 1);
    EXPECT_TRUE(glowOn(1));
    manager->NextPage();
    EXPECT_EQ(manager->currentPage, 2);
    EXPECT_TRUE(glowOn(2));
    EXPECT_FALSE(glowOn(1));
    // There are three pages: from page 2 the two steps go to 3 and then round to 1. The step back
    // from 1 lands on 3.
    manager->NextPage();
    manager->NextPage();
    EXPECT_EQ(manager->currentPage, 1);
    manager->PrevPage();
    EXPECT_EQ(manager->currentPage, 3);
    EXPECT_TRUE(glowOn(3));
    EXPECT_FALSE(glowOn(1));
    // The page number and glow are checked right after the call, but the animator gets two frames
    // before its state is read.
    h.Frames(2);
    EXPECT_EQ(h.Get<Animator>("Canvas/Album")->currentState(), "legend");
}

TEST_F(CollectionScreen, TheInformationWindowSpeaksThePlayersLanguage) {
    Localization::SetLanguage("Japanese");
    manager->ShowCarInfo(24);
    EXPECT_TRUE(h.Find("Popups/CarInfo")->activeSelf());
    const auto* row = CSVCollectionManager::Find_id("24");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(h.Get<Text>("Popups/CarInfo/Panel/Name")->text, row->name);
    EXPECT_EQ(h.Get<Text>("Popups/CarInfo/Panel/Year")->text, row->year);
    EXPECT_EQ(h.Get<Text>("Popups/CarInfo/Panel/Text")->text, row->text_jp);
    // Makes sure the two texts differ, otherwise the Japanese check above could pass on a window
    // showing English.
    EXPECT_NE(row->text_jp, row->text_en);
    // locked or not, the window opens; another language falls back to English
    EXPECT_TRUE(Locked(24));
    EXPECT_EQ(CollectionManager::TextFor(24, "Klingon"), row->text_en);
    EXPECT_EQ(CollectionManager::TextFor(24, "French"), row->text_fr);
    // The language is set through a static call and not through the fixture, so the test puts
    // English back itself.
    Localization::SetLanguage("English");
    manager->CloseCarInfo();
    EXPECT_FALSE(h.Find("Popups/CarInfo")->activeSelf());
}

class BrandScreen : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void Open() {
        ASSERT_TRUE(h.Load("Brands"));
        h.Frames(1);
        manager = h.world().FindObjectOfType<MenuBrandManager>();
        ASSERT_NE(manager, nullptr);
    }
    bool Active(const std::string& path) { return h.Find(path)->activeSelf(); }
    GameHarness h;
    MenuBrandManager* manager = nullptr;
};

TEST_F(BrandScreen, ABrandCostsTwoHundredAndStaysUnlocked) {
    // Takes out the sounds recorded so far, so that a "NoMoney" found below comes from this
    // refused purchase.
    Audio::TakePlayed();
    PlayerStats::money = 199;
    manager->Unlock_3();
    const auto played = Audio::TakePlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), "NoMoney"), played.end());
    EXPECT_EQ(PlayerStats::money, 199);
    EXPECT_TRUE(Active("Canvas/Grid/Brand_3/Lock"));
    EXPECT_FALSE(Prefs::HasKey("Brand_3_unlock"));

    PlayerStats::money = 200;
    manager->Unlock_3();
    EXPECT_EQ(PlayerStats::money, 0);
    EXPECT_EQ(Prefs::GetInt("Money", -1), 0);
    EXPECT_EQ(Prefs::GetInt("Brand_3_unlock"), 1);
    EXPECT_FALSE(Active("Canvas/Grid/Brand_3/Lock"));
    EXPECT_TRUE(Active("Canvas/Grid/Brand_3/Play"));
    // a second tap on the bought brand costs nothing
    PlayerStats::money = 500;
    manager->Unlock_3();
    EXPECT_EQ(PlayerStats::money, 500);
}

TEST_F(BrandScreen, ThePresenceOfTheKeyAloneUnlocks) {
    // The stored value is 0, yet brand 4 opens because the key exists. Brand 5 has no key and
    // serves as the locked counterpart.
    Prefs::SetInt("Brand_4_unlock", 0);
    Open();
    EXPECT_FALSE(Active("Canvas/Grid/Brand_4/Lock"));
    EXPECT_TRUE(Active("Canvas/Grid/Brand_4/Play"));
    EXPECT_TRUE(Active("Canvas/Grid/Brand_5/Lock"));
    EXPECT_FALSE(Active("Canvas/Grid/Brand_5/Play"));
}

// Two runs of the game on one profile: what the first bought, the second still has.
int RunGame(const std::filesystem::path& profile, const char* script, bool fresh, std::string& out) {
    // Error output is joined to standard output, so a failing script's messages end up in the text
    // the test prints.
    const std::string cmd = std::string(VORNA_BINARY) + " --headless --seed 1 --log quiet" +
                            (fresh ? " --fresh-profile" : "") + " --profile " + profile.string() + " --script " +
                            VORNA_TEST_FIXTURES + "/collection/" + script + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int raw = pclose(p);
    // pclose gives a wait status, not an exit code. A game ended by a signal has no exit code and
    // is reported as -1, the same as a failed popen.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CollectionRestart, ACardAndABrandBoughtAreStillUnlockedAfterARestart) {
    const auto profile = test::FreshDir("collection-restart");
    std::string out;
    ASSERT_EQ(RunGame(profile, "buy.vs", true, out), 0) << out;
    // This run leaves out the fresh-profile switch because it has to find what the first one
    // stored. RunGame appends to the text, so a failure here prints the output of both runs.
    ASSERT_EQ(RunGame(profile, "after_restart.vs", false, out), 0) << out;
}

}  // namespace
}  // namespace vorna
