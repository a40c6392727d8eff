/*
 * Picks a mode number, maps it to a scene and requests that scene, leaving the choice in Params
 * and the preference store for the game to read. Ladder and brand play go through EnterMode, which
 * refuses a scene the build lacks, while puzzle, logos, duel, royale and the brand list fade
 * straight to a fixed scene. The hardcore and brand flags live in Params, so each entry point sets
 * the ones it depends on before the mode is chosen or the scene requested.
 */
#include "menus/LevelSelect.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/SceneLoader.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/SceneFade.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "ui/Notice.h"

namespace vorna {
namespace {
constexpr Color kBlack{0, 0, 0, 1};

// Both refusals return before anything is written, so a mode that cannot be entered never becomes
// the current one here. The mode goes to Params for the running game and to the store, where
// ChooseMode finds it next time.
void EnterMode(int mode) {
    const char* scene = LevelSelect::SceneOfMode(mode);
    if (!scene) return;  // any other value loads nothing and changes nothing
    // A quiz this build does not have yet: the player stays where they are.
    if (!SceneLoader::Exists(scene)) {
        Log::Warning(std::string("Scene \"") + scene + "\" is not part of this build; staying here");
        Notice::SayOnLive(Notice::kScreenRefused);
        return;
    }
    TheWorld().RequestLoad(scene);
    Params::levelMode = mode;
    Prefs::SetInt(keys::CurrentMode, mode);
}
}  // namespace

VORNA_REGISTER(LevelSelect, Component) {
    t.Op("ClickSingleMode", &LevelSelect::ClickSingleMode)
        .Op("ClickHardcoreMode", &LevelSelect::ClickHardcoreMode)
        .Op("SelectLevel", &LevelSelect::SelectLevel)
        .Op("ClickPuzzleMode", &LevelSelect::ClickPuzzleMode)
        .Op("LoadPuzzleMode", &LevelSelect::LoadPuzzleMode)
        .Op("ClickLogosMode", &LevelSelect::ClickLogosMode)
        .Op("LoadLogosMode", &LevelSelect::LoadLogosMode)
        .Op("ClickDuelMode", &LevelSelect::ClickDuelMode)
        .Op("LoadPvPMode", &LevelSelect::LoadPvPMode)
        .Op("ClickRoyaleMode", &LevelSelect::ClickRoyaleMode)
        .Op("OpenBrandMode", &LevelSelect::OpenBrandMode)
        .Op("SetCurrentBrand", &LevelSelect::SetCurrentBrand)
        .Op("LoadBrandMode", &LevelSelect::LoadBrandMode)
        .Op("LoadMainMenu", &LevelSelect::LoadMainMenu);
}

// Modes 1, 2 and 4 share one scene, so the scene alone does not tell the mode. The null result
// also serves ChooseMode as its test for a valid stored number.
const char* LevelSelect::SceneOfMode(int mode) {
    switch (mode) {
        case 1:
        case 2:
        case 4:
            return "Game";
        case 3:
            return "Game_Models";
        case 5:
            return "Game_Mask";
        case 6:
            return "Game_Power";
        case 7:
            return "Game_Year";
        default:
            return nullptr;
    }
}

void LevelSelect::ClickSingleMode() {
    // Set before SelectLevel, because ChooseMode reads the flag during that call.
    Params::isHardcoreMode = false;
    SelectLevel();
}

void LevelSelect::ClickHardcoreMode() {
    Params::isHardcoreMode = true;
    SelectLevel();
}

void LevelSelect::SelectLevel() {
    AudioManager::PlayIfLive("Start");
    Params::isBrandCategory = false;
    // From inside a puzzle or logos game this goes on with that game's own ladder, and the main
    // ladder's level and mode stay untouched.
    const std::string& scene = TheWorld().sceneName();
    if (scene == "Game_Puzzle") return LoadPuzzleMode();
    if (scene == "Game_Logos") return LoadLogosMode();
    // Refreshed before ChooseMode, which compares it with 3 when no valid mode is stored.
    Params::levelCount = Prefs::GetInt(keys::CurrentLevel, 1);
    EnterMode(ChooseMode());
}

// A stored 5 gives 5. With a stored 9, level 2 gives mode 1, while level 3 draws from 1 to 7, the
// upper bound of Range being exclusive.
int LevelSelect::ChooseMode() {
    int mode = 1;
    // A stored value that is no mode (a text, a number outside 1 to 7) counts as absent,
    // so a damaged key cannot lock the ladder; the mode drawn here replaces it.
    if (const int stored = Prefs::GetInt(keys::CurrentMode, 0); SceneOfMode(stored))
        mode = stored;
    else if (Params::levelCount >= 3)
        mode = Random::Range(1, 8);
    // Comes last so that it overrides a stored mode as well as a drawn one. The bound of 4 is the
    // array's length and must change with it.
    if (Params::isHardcoreMode) {
        static constexpr int kHardcore[] = {1, 4, 5, 6};
        mode = kHardcore[Random::Range(0, 4)];
    }
    return mode;
}

int LevelSelect::ChooseBrandMode() {
    static constexpr int kModes[] = {5, 6, 7};
    return kModes[Random::Range(0, 3)];
}

void LevelSelect::LoadPuzzleMode() {
    AudioManager::PlayIfLive("Start");
    // The level is put in Params before the fade starts, so it is in place when the scene opens.
    Params::levelPuzzleCount = Prefs::GetInt(keys::CurrentPuzzleLevel, 1);
    SceneFade::Fade("Game_Puzzle", kBlack, 3);
}

void LevelSelect::LoadLogosMode() {
    AudioManager::PlayIfLive("Start");
    Params::levelLogosCount = Prefs::GetInt(keys::CurrentLogosLevel, 1);
    SceneFade::Fade("Game_Logos", kBlack, 3);
}

void LevelSelect::LoadPvPMode() {
    AudioManager::PlayIfLive("Start");
    SceneFade::Fade("Game_PvP", kBlack, 3);
}

void LevelSelect::ClickRoyaleMode() {
    AudioManager::PlayIfLive("Start");
    SceneFade::Fade("Game_Royale", kBlack, 3);
}

void LevelSelect::OpenBrandMode() { SceneFade::Fade("Brands", kBlack, 5); }

void LevelSelect::SetCurrentBrand(const std::string& name) {
    Params::brandName = name;
    LoadBrandMode();
}

void LevelSelect::LoadBrandMode() {
    AudioManager::PlayIfLive("Start");
    // Stays set until SelectLevel or the start of the main menu clears it.
    Params::isBrandCategory = true;
    EnterMode(ChooseBrandMode());
}

void LevelSelect::LoadMainMenu() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Main_menu");
}

}  // namespace vorna
