// The engine's small services: random ranges, the main-thread queue, application
// notifications, resources and localisation.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TestComponents.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"

namespace vorna {
namespace {

// The int overload of Range leaves out its upper end, so Range(3, 6) gives 3, 4 or 5, while the
// float one may return it. The 2000 draws must also reach both ends of the int range.
TEST(RandomTest, IntegersAreHalfOpenAndFloatsClosed) {
    Random::Seed(42);
    bool sawLow = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawLow |= v == 3;
        sawTop |= v == 5;
        const float f = Random::Range(0.5f, 0.75f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
    }
    EXPECT_TRUE(sawLow && sawTop);
    EXPECT_EQ(Random::Range(4, 4), 4);  // an empty range gives its start
    Random::Seed(7);
    const int a = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

// Seed starts two separate streams. After reseeding, 51 draws from LooksRange come first, and
// Range must still give the same two numbers as before them.
TEST(RandomTest, DrawsForLooksLeaveTheGamesSequenceAlone) {
    Random::Seed(9);
    const int first = Random::Range(0, 1000000), second = Random::Range(0, 1000000);
    Random::Seed(9);
    const int looks = Random::LooksRange(0, 1000000);
    for (int i = 0; i < 50; ++i) Random::LooksRange(-1.0f, 1.0f);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::Range(0, 1000000), second);
    Random::Seed(9);
    EXPECT_EQ(Random::LooksRange(0, 1000000), looks) << "the looks stream is seeded too";
}

// Post only queues the action; the next Step runs it, once. Joining the thread first ensures the
// action is queued before ran is checked, so the 0 shows that posting alone does not run it.
TEST(MainThreadQueueTest, ActionsPostedFromAnotherThreadRunAtTheNextFrame) {
    World world;
    int ran = 0;
    std::thread other([&] { MainThreadQueue::Post([&] { ++ran; }); });
    other.join();
    EXPECT_EQ(ran, 0);
    world.Step(1.0 / 60);
    EXPECT_EQ(ran, 1);
    world.Step(1.0 / 60);
    EXPECT_EQ(ran, 1);
}

// Notes each notification as a word; the flag picks between the two words of a pair.
class Listener : public Component {
public:
    std::vector<std::string> heard;
    void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "unfocus"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

// Both objects carry a listener, but the inactive one must hear nothing. NotifyQuit also has to
// leave quitRequested set.
TEST(NotificationsTest, ReachActiveComponentsOnly) {
    World world;
    auto* on = world.CreateObject("On")->AddComponent<Listener>();
    GameObject* off = world.CreateObject("Off");
    auto* hidden = off->AddComponent<Listener>();
    off->SetActive(false);
    world.NotifyPause(true);
    world.NotifyPause(false);
    world.NotifyFocus(false);
    world.NotifyQuit();
    EXPECT_EQ(on->heard, (std::vector<std::string>{"pause", "resume", "unfocus", "quit"}));
    EXPECT_TRUE(hidden->heard.empty());
    EXPECT_TRUE(world.quitRequested());
}

TEST(ResourcesTest, FindsByPathInSearchOrderAndWarnsOnceForAMissingOne) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "vorna-resources";
    // The folder name is fixed, so files left by an earlier run are removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "first/tables");
    std::filesystem::create_directories(dir / "second/tables");
    std::ofstream(dir / "first/tables/t.csv") << "first";
    std::ofstream(dir / "second/tables/t.csv") << "second";
    // The three escaped bytes are the UTF-8 byte-order mark. A hex escape runs on through
    // following hex digits; it ends here because the letter o is not one.
    std::ofstream(dir / "second/tables/u.csv") << "\xEF\xBB\xBFonly second";
    Resources::SetSearchPath({dir / "first", dir / "second"});
    // Results cached by earlier tests would hide the new search path.
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("tables/t").value_or(""), "first");
    EXPECT_EQ(Resources::LoadText("tables/u").value_or(""), "only second");  // without the byte-order mark
    Log::Clear();
    EXPECT_TRUE(Resources::LoadSprite("images/none/1").empty());
    EXPECT_TRUE(Resources::LoadSprite("images/none/1").empty());
    int warnings = 0;
    for (auto& e : Log::Entries()) warnings += e.text == "Resource not found: images/none/1";
    EXPECT_EQ(warnings, 1);
    // Paths never leave the data folders.
    EXPECT_FALSE(Resources::LoadText("../second/tables/t"));
    // Joining a folder with an absolute path gives just the absolute path, so a loader that only
    // joined the two would leave the data folders; the path above would do so through its two
    // dots.
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
}

// An empty cell, as for ONLY_EN in Russian, falls back to English, and so does a language without
// a column. A phrase missing from the table comes back as its own name, with one warning for two
// lookups. Quoted cells may contain commas, in the key as well.
TEST(LocalizationTest, FallsBackToEnglishThenToThePhraseNameWarningOnce) {
    std::string error;
    ASSERT_TRUE(
        Localization::Load("key,English,Russian,Japanese\n"
                           "CORRECT,Correct!,Верно!,正解！\n"
                           "ONLY_EN,Only English,,\n"
                           "\"A, B\",\"Comma, inside\",\"Запятая, внутри\",\n",
                           &error))
        << error;
    Localization::SetLanguage("Russian");
    EXPECT_EQ(Localization::Get("CORRECT"), "Верно!");
    EXPECT_EQ(Localization::Get("A, B"), "Запятая, внутри");
    EXPECT_EQ(Localization::Get("ONLY_EN"), "Only English");
    Localization::SetLanguage("Japanese");
    EXPECT_EQ(Localization::Get("CORRECT"), "正解！");
    Localization::SetLanguage("German");  // a language the table lacks
    EXPECT_EQ(Localization::Get("CORRECT"), "Correct!");
    Log::Clear();
    EXPECT_EQ(Localization::Get("NO SUCH PHRASE"), "NO SUCH PHRASE");
    EXPECT_EQ(Localization::Get("NO SUCH PHRASE"), "NO SUCH PHRASE");
    int warnings = 0;
    for (auto& e : Log::Entries()) warnings += e.text.find("NO SUCH PHRASE") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(Localization::Load("nothing,here\n", &error));
    // The language is shared state, so it is set back for the tests that follow.
    Localization::SetLanguage("English");
}

}  // namespace
}  // namespace vorna
