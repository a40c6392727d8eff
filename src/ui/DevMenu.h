// The developer panel: shortcuts for trying the game out (coins, duel level, fuel, levels).
// It exists only in builds whose settings turn developer controls on; otherwise its
// button and panel are removed when the screen starts.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class DevMenu : public Component {
    VORNA_COMPONENT(DevMenu)
public:
    Ref<GameObject> panel;
    Ref<GameObject> openButton;

    void Awake() override;
    void Open();
    void Close();
    void Add1000();
    void AddDuelLevel();
    void FillFuel();
    void UnlockLevels();

    static bool Enabled();
    static constexpr const char* kSetting = "developerControls";
    static constexpr int kLevelsUnlocked = 10;
};

}  // namespace vorna
