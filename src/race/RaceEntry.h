// The ways into the race: the menu's race entry (to the garage, which starts the ladder's
// next race) and the duel's bonus race after a win.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class RaceEntry : public Component {
    VORNA_COMPONENT(RaceEntry)
public:
    // Shows the ladder's level, where the entry has a detail line.
    Ref<Text> detail;

    void Start() override;
    void OpenGarage();
    void OpenBonusRace();

private:
    bool leaving_ = false;
};

}  // namespace vorna
