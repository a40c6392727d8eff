/*
 * Shows fuel and coins from the shared state on each update; Start runs RepairFuel first, so its
 * first text already has the repaired count.
 */
#include "economy/MoneyBarManager.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(MoneyBarManager, Component) {
    t.Field("fuelCount", &MoneyBarManager::fuelCount).Field("coinCount", &MoneyBarManager::coinCount);
}

void MoneyBarManager::RepairFuel() {
    if (!Prefs::HasKey(keys::Fuel)) return;
    Params::fuelCount = Prefs::GetInt(keys::Fuel);
    // A stored -2 becomes 7 both in memory and in Prefs; 0 is a valid empty tank and stays.
    if (Params::fuelCount < 0) {
        Params::fuelCount = kRepairedFuel;
        Prefs::SetInt(keys::Fuel, kRepairedFuel);
    }
}

void MoneyBarManager::Start() {
    RepairFuel();
    Update();
}

void MoneyBarManager::Update() {
    SetText(fuelCount, std::to_string(Params::fuelCount));
    SetText(coinCount, std::to_string(PlayerStats::money));
}

}  // namespace vorna
