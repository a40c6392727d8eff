/*
 * Uncovers one tile of the puzzle photograph when it is tapped: the tile is paid for, plays its
 * effect, hides itself and calls the question's CellsCost. The price and the first-tile flag live
 * in Params, so the tiles share them and the order of tapping decides what each one costs.
 */
#include "quiz/puzzle/HexManager.h"

#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "quiz/puzzle/GamePuzzleManager.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(HexManager, Component) {
    t.Field("fx", &HexManager::fx)
        .Field("noMoney", &HexManager::noMoney)
        .Field("GamePuzzleManager", &HexManager::GamePuzzleManager_);
    t.Op("OpenHex", &HexManager::OpenHex);
}

void HexManager::OpenHex() {
    GamePuzzleManager* question =
        GamePuzzleManager_.get() ? GamePuzzleManager_.get() : GamePuzzleManager::instance.get();
    // No question to uncover: nothing is sold.
    if (question && question->questionHeld()) return;
    Ref<GameObject> self(gameObject());
    if (Params::isFirstCell) {
        AudioManager::PlayIfLive("Button_click");
        // The free tile sets the price of the second, so the tiles of a level cost 0, 2, 3, 4 and
        // so on.
        Params::currentHexCost = 2;
        if (question) question->CellsCost();
        PlaceEffect(fx, self, {0, 90, 0}, 2.0f);
        gameObject()->SetActive(false);
        Params::isFirstCell = false;
        return;
    }
    // The balance is written with the spend, so a tile bought stays paid if the player leaves.
    if (!PlayerStats::Change(-Params::currentHexCost)) {
        // A refused spend leaves the tile in place and the shared price unchanged.
        Show(noMoney, true);
        return;
    }
    AudioManager::PlayIfLive("Button_click");
    PlaceEffect(fx, self, {0, 90, 0}, 2.0f);
    gameObject()->SetActive(false);
    ++Params::currentHexCost;
    if (question) question->CellsCost();
}

}  // namespace vorna
