// One tile over the puzzle photograph: the first of a level opens free, each further one
// for a price one coin higher than the last.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class GamePuzzleManager;

class HexManager : public Component {
    VORNA_COMPONENT(HexManager)
public:
    Ref<GameObject> fx;
    Ref<GameObject> noMoney;
    Ref<GamePuzzleManager> GamePuzzleManager_;

    void OpenHex();
};

}  // namespace vorna
