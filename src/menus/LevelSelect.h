// Turns the player's choice of entry into the scene to load and the mode to play; also how
// the game-over screen moves on to the next level or replays the current one.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class LevelSelect : public Component {
    VORNA_COMPONENT(LevelSelect)
public:
    void ClickSingleMode();
    void ClickHardcoreMode();
    void SelectLevel();
    void ClickPuzzleMode() { LoadPuzzleMode(); }
    void LoadPuzzleMode();
    void ClickLogosMode() { LoadLogosMode(); }
    void LoadLogosMode();
    void ClickDuelMode() { LoadPvPMode(); }
    void ClickRoyaleMode();
    void LoadPvPMode();
    void OpenBrandMode();
    void SetCurrentBrand(const std::string& name);
    void LoadBrandMode();
    void LoadMainMenu();

    // The mode of the next ladder level: the stored one if it is a mode, else drawn from level 3 on;
    // hardcore draws from 1, 4, 5 and 6 whatever is stored.
    static int ChooseMode();
    // A brand question: mask, power or year.
    static int ChooseBrandMode();
    // The scene of a mode number, or empty for a number outside 1 to 7.
    static const char* SceneOfMode(int mode);
};

}  // namespace vorna
