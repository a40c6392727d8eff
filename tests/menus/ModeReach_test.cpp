// Level selection reaches every quiz scene: the ladder from level 3, the hardcore entry and
// the brand entry, each scene starting with a question drawn.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "menus/LevelSelect.h"
#include "quiz/mask/GameMaskManager.h"
#include "quiz/models/GameModelsManager.h"
#include "quiz/power/GameHpManager.h"
#include "quiz/year/GameYearManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "support/GameHarness.h"
#include "tables/CsvHpManager.h"

namespace vorna {
namespace {
using test::GameHarness;

// Enters through the main menu's level selection and returns the scene it opened.
std::string Enter(GameHarness& h, void (LevelSelect::*entry)()) {
    auto* select = h.world().FindObjectOfType<LevelSelect>();
    // ASSERT macros need a void function, and this one returns a string. So a missing selection is
    // recorded here, and the empty name returned next makes the callers' scene checks fail too.
    EXPECT_NE(select, nullptr);
    if (!select) return {};
    (select->*entry)();
    // The scene name is read only after three frames have run, so a change the entry asked for has
    // had frames in which to take effect.
    h.Frames(3);
    return h.world().sceneName();
}

// A quiz scene counts as ready when its manager exists and no longer holds its question back. The
// plain "Game" scene is accepted by name alone, and an unknown or empty name gives false.
bool QuestionDrawn(const std::string& scene) {
    if (scene == "Game_Models") return GameModelsManager::instance && !GameModelsManager::instance->questionHeld();
    if (scene == "Game_Mask") return GameMaskManager::instance && !GameMaskManager::instance->questionHeld();
    if (scene == "Game_Year") return GameYearManager::instance && !GameYearManager::instance->questionHeld();
    if (scene == "Game_Power") return GameHpManager::instance && !GameHpManager::instance->questionHeld();
    return scene == "Game";
}

TEST(ModeReach, TheLadderFromLevelThreeReachesEveryModeScene) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    std::map<int, std::string> sceneOf;
    Prefs::SetInt(keys::CurrentLevel, 3);
    // Stops early once seven different modes have come up. A seed that repeats a mode overwrites
    // the same entry, so only new modes move the loop towards its end.
    for (int seed = 1; seed <= 80 && sceneOf.size() < 7; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        // With the stored mode gone, the comparison at the end of the round can only match a value
        // written during this round.
        Prefs::DeleteKey(keys::CurrentMode);
        const std::string scene = Enter(h, &LevelSelect::ClickSingleMode);
        sceneOf[Params::levelMode] = scene;
        EXPECT_EQ(scene, LevelSelect::SceneOfMode(Params::levelMode));
        EXPECT_TRUE(QuestionDrawn(scene)) << scene;
        EXPECT_EQ(Prefs::GetInt(keys::CurrentMode), Params::levelMode);
    }
    // Counts modes, not scenes: QuestionDrawn accepts five scene names, so some of the seven modes
    // share one.
    EXPECT_EQ(sceneOf.size(), 7u);
}

TEST(ModeReach, TheHardcoreEntryLoadsOnlyModesOneFourFiveAndSix) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    std::set<int> modes;
    for (int seed = 1; seed <= 60; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        // Cycles through 1 to 7: seed 6 stores 7 and seed 7 stores 1. Modes 2, 3 and 7 are thus
        // stored as well, and none of them may come out.
        Prefs::SetInt(keys::CurrentMode, 1 + seed % 7);  // whatever is stored
        const std::string scene = Enter(h, &LevelSelect::ClickHardcoreMode);
        modes.insert(Params::levelMode);
        EXPECT_EQ(scene, LevelSelect::SceneOfMode(Params::levelMode));
        EXPECT_TRUE(QuestionDrawn(scene)) << scene;
    }
    // Equality works both ways: no other mode appeared, and each of the four was drawn at least
    // once in sixty tries.
    EXPECT_EQ(modes, (std::set<int>{1, 4, 5, 6}));
}

TEST(ModeReach, TheBrandEntryAsksCarsOfTheChosenBrandInMaskPowerAndYear) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    std::set<std::string> scenes;
    const char* brands[] = {"BMW", "MERCEDES", "AUDI", "PORSCHE", "FERRARI", "VOLKSWAGEN", "TOYOTA", "USA"};
    for (int seed = 1; seed <= 40; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        const std::string brand = brands[seed % 8];
        // Looked up again each round, because the main menu is loaded only once: from the second
        // round on, the selection has to be found while a quiz scene is current.
        auto* select = h.world().FindObjectOfType<LevelSelect>();
        ASSERT_NE(select, nullptr);
        // Cleared so that the check for the fallback message sees this round's lines only.
        Log::Clear();
        select->SetCurrentBrand(brand);
        h.Frames(3);
        const std::string scene = h.world().sceneName();
        scenes.insert(scene);
        ASSERT_TRUE(QuestionDrawn(scene)) << scene;
        EXPECT_TRUE(Params::isBrandCategory);
        const auto* asked = CsvHpManager::Find_id(std::to_string(Params::car_index_1));
        ASSERT_NE(asked, nullptr) << scene;
        EXPECT_EQ(asked->brand, brand) << scene;
        EXPECT_FALSE(Log::Contains("drawing from all cars")) << brand;
    }
    EXPECT_EQ(scenes, (std::set<std::string>{"Game_Mask", "Game_Power", "Game_Year"}));
}

}  // namespace
}  // namespace vorna
