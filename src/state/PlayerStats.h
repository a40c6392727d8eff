// The wallet: the coin balance, mirrored in the key "Money". A scene that shows or
// changes coins holds this component, which loads the balance when the scene starts.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class PlayerStats : public Component {
    VORNA_COMPONENT(PlayerStats)
public:
    static inline int money = 0;
    static inline int startMoney = 20;

    void Awake() override { Load(); }
    // "Money" if it exists, else the start balance; writes nothing.
    static void Load();
    // Pays or charges and writes "Money" in the same step; a charge the balance cannot
    // cover changes nothing and returns false.
    static bool Change(int delta);
};

}  // namespace vorna
