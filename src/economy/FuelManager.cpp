/*
 * Charges fuel for a failed level and decides what follows. Awake finds the canvas and GameOver
 * before it calls SetFuel, which uses both. SetFuel lowers and stores the shared count; fuel left
 * over advances the ads, while exactly zero leads to the Timer scene.
 */
#include "economy/FuelManager.h"

#include <limits>

#include "economy/SavedWait.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "quiz/GameOver.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(FuelManager, Component) {
    t.Field("canvas", &FuelManager::canvas)
        .Field("fuelCount", &FuelManager::fuelCount)
        .Field("fuelBar", &FuelManager::fuelBar)
        .Field("emptyTank", &FuelManager::emptyTank)
        .Field("GameOver", &FuelManager::gameOver);
    t.Op("SetFuel", &FuelManager::SetFuel).Op("LoadTimer", &FuelManager::LoadTimer);
}

// The first activation is the failed level; a VIP card spends nothing.
void FuelManager::Awake() {
    if (!canvas) canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!gameOver) gameOver = gameObject()->GetComponentInParent<GameOver>();
    Show(fuelBar, true);
    if (!Prefs::HasKey(keys::Vip)) SetFuel();
    Update();
}

void FuelManager::Update() { SetText(fuelCount, std::to_string(Params::fuelCount)); }

void FuelManager::SetFuel() {
    if (Prefs::HasKey(keys::Fuel)) Params::fuelCount = Prefs::GetInt(keys::Fuel);
    // Stops at the smallest int, where one more decrement would overflow.
    if (Params::fuelCount > std::numeric_limits<int>::min()) --Params::fuelCount;
    // 2 becomes 1 and counts towards the ads; 1 becomes 0 and skips them for the empty-tank branch
    // below.
    if (Params::fuelCount >= 1) {
        ++Params::adsCounter;
        if (AppodealManager* ads = AppodealManager::Live()) ads->ShowInterstitial();
        if (GameOver* go = gameOver.get()) go->CheckAdsCounter();
    }
    SavedWait::StoreFuel(Params::fuelCount);
    if (Params::fuelCount == 0) {
        // Below zero the screen stays usable: that count was reached without the wait.
        if (Canvas* c = canvas.get()) c->SetInputEnabled(false);
        Show(emptyTank, true);
        // The delay leaves the empty-tank notice on screen for 1.5 seconds before the scene change
        // is requested.
        Invoke([this] { LoadTimer(); }, kDelayToTimer);
    }
}

void FuelManager::LoadTimer() { TheWorld().RequestLoad("Timer"); }

}  // namespace vorna
