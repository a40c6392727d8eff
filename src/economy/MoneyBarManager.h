// The fuel and coin counters at the top of a screen; repairs a negative stored fuel count
// when its scene starts.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class MoneyBarManager : public Component {
    VORNA_COMPONENT(MoneyBarManager)
public:
    static constexpr int kRepairedFuel = 7;

    Ref<Text> fuelCount;
    Ref<Text> coinCount;

    void Start() override;
    void Update() override;

    // Loads "Fuel" into the shared count, writing 7 in place of a negative value.
    static void RepairFuel();
};

}  // namespace vorna
