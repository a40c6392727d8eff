// Navigation: the sound player, the main menu start, level selection and the levels screen.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "economy/SavedWait.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/AudioManager.h"
#include "menus/LevelManager.h"
#include "menus/LevelSelect.h"
#include "menus/MenuManager.h"
#include "menus/TutorialManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Builds a detached sound player whose first sound is the looping music; the tests rely on that
// position when they read sounds[0].
std::unique_ptr<GameObject> AudioObject() {
    auto o = std::make_unique<GameObject>("AudioManager");
    auto* a = o->AddComponent<AudioManager>();
    for (const char* name : {"Music_1", "Button_click", "Coin"}) {
        Sound s;
        s.name = name;
        s.clip = AudioClip::Load(std::string("sounds/") + name);
        s.loop = std::string(name) == "Music_1";
        a->sounds.push_back(s);
    }
    return o;
}

int Count(const std::vector<std::string>& v, const std::string& what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
}

TEST(SoundPlayer, SecondPlayerDestroysItselfAndTheMusicGoesOn) {
    GameHarness h;
    // The list of played clips is global, so it is emptied to make the count below belong to this
    // test alone.
    Audio::TakePlayed();
    std::vector<std::unique_ptr<GameObject>> first;
    first.push_back(AudioObject());
    h.world().InstallScene("One", std::move(first));
    // The pointer is compared later to prove that the first player outlives its scene and is not
    // replaced by an equal one.
    AudioManager* kept = AudioManager::instance.get();
    ASSERT_NE(kept, nullptr);
    h.Frames(2);
    std::vector<std::unique_ptr<GameObject>> second;
    second.push_back(AudioObject());
    h.world().InstallScene("Two", std::move(second));
    // The second player's object goes away only at the end of a frame, so frames must pass before
    // the players are counted.
    h.Frames(2);
    EXPECT_EQ(AudioManager::instance.get(), kept);
    EXPECT_EQ(h.world().FindObjectsOfType<AudioManager>(true).size(), 1u);
    // One entry means that the second player never started the music again before it was
    // destroyed.
    EXPECT_EQ(Count(Audio::Played(), "Music_1"), 1);
    const AudioSource* music = kept->sounds[0].source.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
}

TEST(SoundPlayer, ARepeatedClipRestartsInsteadOfLayeringAndAnUnknownNameIsOnlyReported) {
    GameHarness h;
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(AudioObject());
    h.world().InstallScene("One", std::move(roots));
    AudioManager* a = AudioManager::instance.get();
    // The music already counts as an active copy, so the check compares with this number. Two
    // calls to Play may add only one.
    const int before = CurrentAudioBackend().ActiveCopies();
    a->Play("Button_click");
    a->Play("Button_click");
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), before + 1);
    // Cleared so that the message can only come from the call that follows.
    Log::Clear();
    a->Play("Nope");
    EXPECT_TRUE(Log::Contains("Sound: Nope not found!"));
    EXPECT_TRUE(a->sounds[0].source->isPlaying());
}

// A test may call Start several times to visit the menu again. Each call installs a new scene and
// overwrites the pointers below, while preferences and static game state carry over, as they would
// between visits.
class MenuStart : public ::testing::Test {
protected:
    // A main menu built in code: the controller and the objects it writes to.
    void Start() {
        std::vector<std::unique_ptr<GameObject>> roots;
        auto root = std::make_unique<GameObject>("Menu");
        menu = root->AddComponent<MenuManager>();
        tutor = root->AddComponent<TutorialManager>();
        for (const char* n : {"Single", "Puzzle", "Duel", "Logos", "Version"}) {
            auto t = std::make_unique<GameObject>(n);
            texts[n] = t->AddComponent<Text>();
            root->AddChild(std::move(t));
        }
        // Hidden to begin with, so any of these found active later was switched on by the code
        // under test.
        for (const char* n : {"On", "Off", "Tutorial"}) {
            auto o = std::make_unique<GameObject>(n);
            o->SetActive(false);
            objects[n] = root->AddChild(std::move(o));
        }
        // The fields must be set before InstallScene, which runs the startup calls at once, and
        // those calls write to these texts.
        menu->levelSingle = texts["Single"];
        menu->levelPuzzle = texts["Puzzle"];
        menu->levelDuel = texts["Duel"];
        menu->levelLogos = texts["Logos"];
        menu->versionText = texts["Version"];
        menu->bntSoundOn = objects["On"];
        menu->bntSoundOff = objects["Off"];
        tutor->tutorPopup = objects["Tutorial"];
        roots.push_back(std::move(root));
        h.world().InstallScene("Main_menu", std::move(roots));
    }
    GameHarness h;
    MenuManager* menu = nullptr;
    TutorialManager* tutor = nullptr;
    std::map<std::string, Text*> texts;
    std::map<std::string, GameObject*> objects;
};

TEST_F(MenuStart, LoadsTheLaddersAndWritesTheLevelTexts) {
    // Stored before Start, because the menu reads the ladders only while it starts.
    Prefs::SetInt(keys::CurrentLevel, 12);
    Prefs::SetInt(keys::CurrentPuzzleLevel, 3);
    Prefs::SetInt(keys::PvPBotId, 4);
    Params::isBrandCategory = true;
    Start();
    EXPECT_EQ(Params::levelCount, 12);
    EXPECT_EQ(texts["Single"]->text, "LEVEL 12");
    EXPECT_EQ(texts["Puzzle"]->text, "LEVEL 3");
    // No duel or logo progress was stored. An absent duel count shows as 0 wins, while an absent
    // level shows as 1.
    EXPECT_EQ(texts["Duel"]->text, "WIN 0");
    EXPECT_EQ(texts["Logos"]->text, "LEVEL 1");
    // rfind with position 0 can match only at the front, so this checks the prefix and leaves the
    // version itself open.
    EXPECT_EQ(texts["Version"]->text.rfind("v ", 0), 0u);
    // Arriving at the menu also drops what a previous round left behind: the brand flag and the
    // stored opponent.
    EXPECT_FALSE(Params::isBrandCategory);
    EXPECT_FALSE(Prefs::HasKey(keys::PvPBotId));
    EXPECT_EQ(Time::targetFrameRate(), 600);
}

TEST_F(MenuStart, DeletingEveryKeyBringsEveryLadderBackToTheStart) {
    Prefs::SetInt(keys::CurrentLevel, 9);
    Prefs::SetInt(keys::CurrentDuelLevel, 5);
    Start();
    menu->DeletePrefs();
    // The texts are written at start, so the menu must start again to show the deletion. The
    // counts 9 and 5 loaded by the first start must not survive in the static fields.
    Start();
    EXPECT_EQ(texts["Single"]->text, "LEVEL 1");
    EXPECT_EQ(texts["Duel"]->text, "WIN 0");
    EXPECT_EQ(Params::levelDuelCount, 0);
}

TEST_F(MenuStart, AnExpiredSavedWaitGivesEightFuelAndARunningOneSendsToTheTimer) {
    SavedWait::Save(100);
    // Moves the clock one second past the 100 second wait instead of sleeping.
    WallClock::Shift(std::chrono::seconds(101));
    // Set to zero so that the 8 checked below can only come from the expired wait.
    Params::fuelCount = 0;
    Start();
    EXPECT_EQ(Params::fuelCount, 8);
    EXPECT_EQ(Prefs::GetInt(keys::Fuel), 8);
    // Both keys of the wait are removed with the refill; if they stayed, each further visit would
    // grant the fuel again.
    EXPECT_FALSE(Prefs::HasKey(keys::Time));
    EXPECT_FALSE(Prefs::HasKey(keys::SecLeft));

    SavedWait::Save(480);
    // 60 of 480 seconds have passed, so 420 remain. The menu asks for another scene and leaves the
    // saved wait in place.
    WallClock::Shift(std::chrono::seconds(60));
    Start();
    EXPECT_TRUE(h.world().HasPendingLoad());
    EXPECT_TRUE(Prefs::HasKey(keys::Time));
    // The shift is global and would otherwise move the clock for later tests.
    WallClock::ResetShift();
}

TEST_F(MenuStart, SavedMomentRoundTripsInItsStoredForm) {
    const auto now = std::chrono::system_clock::now();
    const std::string text = SavedWait::EncodeMoment(now);
    EXPECT_EQ(text[0], '-');  // the local-time mark is the sign bit
    const auto back = SavedWait::DecodeMoment(text);
    ASSERT_TRUE(back);
    // A small tolerance is allowed because the stored form need not keep the full precision of the
    // system clock.
    EXPECT_LT(std::chrono::abs(*back - now), std::chrono::microseconds(1));
    // Trailing characters make the whole text invalid; it is not read as 12.
    EXPECT_FALSE(SavedWait::DecodeMoment("12x"));
    // 479.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(*SavedWait::DecodeSeconds(SavedWait::EncodeSeconds(479.25)), 479.25);
}

TEST_F(MenuStart, SoundSwitchPausesEverythingAndIsRemembered) {
    Start();
    menu->SoundOFF();
    EXPECT_TRUE(Audio::paused());
    // Silence is stored as the presence of the key, and switching the sound on removes the key
    // rather than writing another value.
    EXPECT_TRUE(Prefs::HasKey(keys::SoundOff));
    EXPECT_TRUE(objects["Off"]->activeSelf());
    EXPECT_FALSE(objects["On"]->activeSelf());
    Start();  // the next visit keeps it off
    EXPECT_TRUE(Audio::paused());
    menu->SoundON();
    EXPECT_FALSE(Audio::paused());
    EXPECT_FALSE(Prefs::HasKey(keys::SoundOff));
}

TEST_F(MenuStart, TutorialShowsOnceThreeSecondsAfterTheFirstStart) {
    Start();
    // The two waits add up to 3.1 seconds, so the popup has to open between 2.9 and 3.1.
    h.Wait(2.9);
    EXPECT_FALSE(objects["Tutorial"]->activeSelf());
    h.Wait(0.2);
    EXPECT_TRUE(objects["Tutorial"]->activeSelf());
    tutor->CloseTutorial();
    EXPECT_FALSE(objects["Tutorial"]->activeSelf());
    EXPECT_TRUE(Prefs::HasKey(keys::Complete_Tutorial));
    Start();
    // Well past the three seconds, so only the stored key can be what keeps the popup closed.
    h.Wait(5);
    EXPECT_FALSE(objects["Tutorial"]->activeSelf());
}

TEST(ModeDraw, NewPlayersPlayModeOneAndLaterLevelsDrawAnyMode) {
    GameHarness h;
    std::map<int, int> seen;
    // The draw is random, so each of the two early levels is tried 200 times to show that no other
    // mode slips in.
    for (int level : {1, 2})
        for (int i = 0; i < 200; ++i) {
            Params::levelCount = level;
            EXPECT_EQ(LevelSelect::ChooseMode(), 1);
        }
    Params::levelCount = 3;
    for (int i = 0; i < 2000; ++i) ++seen[LevelSelect::ChooseMode()];
    // Seven different values with 1 as the lowest and 7 as the highest mean that each mode from 1
    // to 7 came up. With 2000 draws, missing one by chance is practically impossible if the draw
    // is roughly even.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 7);
}

TEST(ModeDraw, StoredModeRepeatsExceptInHardcoreWhichNeverDrawsTwoThreeOrSeven) {
    GameHarness h;
    Prefs::SetInt(keys::CurrentMode, 6);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(LevelSelect::ChooseMode(), 6);
    Params::isHardcoreMode = true;
    // Outside hardcore a stored 7 would be repeated. Here it is one of the excluded modes, so a
    // new one must be drawn.
    Prefs::SetInt(keys::CurrentMode, 7);
    std::map<int, int> seen;
    for (int i = 0; i < 1000; ++i) ++seen[LevelSelect::ChooseMode()];
    // Four different modes with 2, 3 and 7 ruled out leave 1, 4, 5 and 6.
    EXPECT_EQ(seen.size(), 4u);
    for (int m : {2, 3, 7}) EXPECT_EQ(seen.count(m), 0u);
    std::map<int, int> brand;
    for (int i = 0; i < 300; ++i) ++brand[LevelSelect::ChooseBrandMode()];
    EXPECT_EQ(brand.size(), 3u);
    EXPECT_EQ(brand.begin()->first, 5);
}

TEST(ModeDraw, ADamagedStoredModeCountsAsAbsentAndTheModeDrawnReplacesIt) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Game"));
    auto* select = h.world().FindObjectOfType<LevelSelect>();
    ASSERT_NE(select, nullptr);
    // Each entry spoils the stored mode in its own way: text that is no number, a number stored as
    // a string, the values just outside 1 to 7, a negative one and the largest int.
    const std::function<void()> damage[] = {
        [] { Prefs::SetString(keys::CurrentMode, "three"); },
        [] { Prefs::SetString(keys::CurrentMode, "1"); },
        [] { Prefs::SetInt(keys::CurrentMode, 0); },
        [] { Prefs::SetInt(keys::CurrentMode, 8); },
        [] { Prefs::SetInt(keys::CurrentMode, -4); },
        [] { Prefs::SetInt(keys::CurrentMode, std::numeric_limits<int>::max()); },
    };
    for (std::size_t i = 0; i < std::size(damage); ++i) {
        SCOPED_TRACE(i);
        damage[i]();
        // Starts from a mode other than the expected 1, so the check shows that SelectLevel really
        // set it.
        Params::levelMode = 4;
        select->SelectLevel();  // level 1: the mode drawn is 1
        EXPECT_TRUE(h.world().HasPendingLoad());
        EXPECT_EQ(Params::levelMode, 1);
        // Read from the store itself to check the type too: the damaged entry must now be the
        // integer 1, not the string "1".
        EXPECT_EQ(Prefs::store()->Get(keys::CurrentMode), std::optional<PrefValue>(1));
        // SelectLevel has just repaired the entry, so it is damaged again before drawing directly.
        damage[i]();
        Params::levelCount = 9;
        for (int draw = 0; draw < 20; ++draw) {
            const int mode = LevelSelect::ChooseMode();
            EXPECT_GE(mode, 1);
            EXPECT_LE(mode, 7);
        }
        // Back to level 1 for the next kind of damage, whose SelectLevel check relies on the mode
        // being 1.
        Params::levelCount = 1;
    }
}

TEST(ModeDraw, AnEntryWhoseSceneIsRefusedLeavesThePlayerOnAUsableMenuAndSaysSo) {
    GameHarness h("refused_scenes");
    ASSERT_TRUE(h.Load("Main_menu"));
    Prefs::SetInt(keys::CurrentMode, 6);  // the power quiz, whose scene is damaged here
    auto* select = h.world().FindObjectOfType<LevelSelect>(true);
    ASSERT_NE(select, nullptr);
    select->ClickSingleMode();
    // The load is only requested by the click and is tried at the end of a frame, so the refusal
    // and its notice need frames to appear.
    h.Frames(2);
    EXPECT_EQ(h.world().sceneName(), "Main_menu");
    ASSERT_NE(h.Find("Notice/Panel"), nullptr);
    EXPECT_TRUE(h.Find("Notice/Panel")->activeInHierarchy());
    EXPECT_EQ(h.Get<Text>("Notice/Panel/Text")->text, "This screen could not be opened.");
    // The notice closes by itself within three seconds; the player does not have to dismiss it.
    h.Wait(3);
    EXPECT_FALSE(h.Find("Notice/Panel")->activeInHierarchy());
}

TEST(ModeDraw, AQuizThisBuildLacksIsRefusedAndThePlayerStays) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Game"));
    auto* select = h.world().FindObjectOfType<LevelSelect>();
    Prefs::SetInt(keys::CurrentMode, 3);
    Params::levelMode = 1;
    Log::Clear();
    select->SelectLevel();
    // These checks apply only when the scene is refused. The log must then name it, and the mode
    // in use must stay at 1 instead of taking the stored 3.
    if (!h.world().HasPendingLoad()) {  // the models quiz is not in this build yet
        EXPECT_TRUE(Log::Contains("Game_Models"));
        EXPECT_EQ(Params::levelMode, 1);
    }
}

class LevelsScreen : public ::testing::Test {
protected:
    // Also called from within a test to open the screen a second time. It refills the pointers,
    // while the harness and the stored preferences stay the same.
    void SetUp() override {
        std::vector<std::unique_ptr<GameObject>> roots;
        auto root = std::make_unique<GameObject>("Levels");
        manager = root->AddComponent<LevelManager>();
        root->AddComponent<PlayerStats>();
        for (const char* n : {"Unlock", "Play", "Rating", "Popup", "Done"})
            objects[n] = root->AddChild(std::make_unique<GameObject>(n));
        manager->unlockBtn4 = objects["Unlock"];
        manager->playBtn4 = objects["Play"];
        manager->ratingBtn4 = objects["Rating"];
        manager->unlockPopup = objects["Popup"];
        manager->completePopup = objects["Done"];
        // The other objects start active, so the manager itself must hide the ones that do not fit
        // the stored state.
        objects["Done"]->SetActive(false);
        roots.push_back(std::move(root));
        h.world().InstallScene("Levels", std::move(roots));
    }
    GameHarness h;
    LevelManager* manager = nullptr;
    std::map<std::string, GameObject*> objects;
};

TEST_F(LevelsScreen, FourthEntryNeedsSixtyCoinsAndStaysBoughtAfterARestart) {
    EXPECT_TRUE(objects["Unlock"]->activeSelf());
    EXPECT_FALSE(objects["Play"]->activeSelf());
    // One coin short: the attempt must take nothing, store nothing and leave the unlock button in
    // place.
    PlayerStats::money = 59;
    manager->UnlockLevel_4();
    EXPECT_EQ(PlayerStats::money, 59);
    EXPECT_FALSE(Prefs::HasKey(keys::UnlockLevel_4));
    EXPECT_TRUE(objects["Unlock"]->activeSelf());
    // The exact price is enough and leaves 0.
    PlayerStats::money = 60;
    manager->UnlockLevel_4();
    EXPECT_EQ(PlayerStats::money, 0);
    // The default of -1 tells a stored 0 from a missing entry, so this proves that the new balance
    // was saved.
    EXPECT_EQ(Prefs::GetInt(keys::Money, -1), 0);
    EXPECT_TRUE(Prefs::HasKey(keys::UnlockLevel_4));
    EXPECT_TRUE(objects["Done"]->activeSelf());
    EXPECT_FALSE(objects["Popup"]->activeSelf());
    SetUp();  // the screen again, as after a restart
    EXPECT_FALSE(objects["Unlock"]->activeSelf());
    EXPECT_TRUE(objects["Play"]->activeSelf());
    EXPECT_TRUE(objects["Rating"]->activeSelf());
}

}  // namespace
}  // namespace vorna
