/*
 * Awake removes the panel, its button and this object unless the developer setting is 1. The
 * cheats check the setting again themselves, then change the value in memory and write the same
 * value to the preferences, so that the running game and the saved one agree.
 */
#include "ui/DevMenu.h"

#include "economy/TimerCount.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "state/Saturating.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(DevMenu, Component) {
    t.Required("panel", &DevMenu::panel).Field("openButton", &DevMenu::openButton);
    t.Op("Open", &DevMenu::Open)
        .Op("Close", &DevMenu::Close)
        .Op("Add1000", &DevMenu::Add1000)
        .Op("AddDuelLevel", &DevMenu::AddDuelLevel)
        .Op("FillFuel", &DevMenu::FillFuel)
        .Op("UnlockLevels", &DevMenu::UnlockLevels);
}

bool DevMenu::Enabled() { return Settings::GetInt(kSetting, 0) == 1; }

void DevMenu::Awake() {
    // The button and panel are separate references, so each is destroyed by name and either may be
    // unset.
    if (Enabled()) return;
    // Not part of a player's build: nothing of it stays on the screen.
    if (GameObject* b = openButton.get()) TheWorld().Destroy(b);
    if (GameObject* p = panel.get()) TheWorld().Destroy(p);
    TheWorld().Destroy(gameObject());
}

void DevMenu::Open() {
    if (Enabled()) Show(panel, true);
}

void DevMenu::Close() { Show(panel, false); }

void DevMenu::Add1000() {
    if (!Enabled()) return;
    // The sum is stored first and then saved from the same variable, so both hold one result.
    PlayerStats::money = SaturatingAdd(PlayerStats::money, 1000);
    Prefs::SetInt(keys::Money, PlayerStats::money);
    Log::Info("Developer: +1000 coins");
}

void DevMenu::AddDuelLevel() {
    if (!Enabled()) return;
    Params::levelDuelCount = SaturatingAdd(Params::levelDuelCount, 50);
    Prefs::SetInt(keys::CurrentDuelLevel, Params::levelDuelCount);
    Log::Info("Developer: duel level +50");
}

void DevMenu::FillFuel() {
    if (!Enabled()) return;
    // Sets the refilled amount instead of adding to it, so pressing twice changes nothing more.
    Params::fuelCount = TimerCount::kRefilledFuel;
    Prefs::SetInt(keys::Fuel, Params::fuelCount);
    Log::Info("Developer: fuel filled");
}

void DevMenu::UnlockLevels() {
    if (!Enabled()) return;
    // Counts from the saved level, not from Params::levelCount, which is then overwritten. With
    // nothing saved, 1 + 10 gives level 11.
    Params::levelCount = SaturatingAdd(Prefs::GetInt(keys::CurrentLevel, 1), kLevelsUnlocked);
    Prefs::SetInt(keys::CurrentLevel, Params::levelCount);
    Log::Info("Developer: ladder level +" + std::to_string(kLevelsUnlocked));
}

}  // namespace vorna
