/*
 * Loads the coin balance and changes it, keeping the static value and its preference in step.
 */
#include "state/PlayerStats.h"

#include "engine/driver/SharedFields.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Saturating.h"

namespace vorna {
namespace {
const bool registered = [] {
    SharedFields::Int("PlayerStats.money", &PlayerStats::money);
    return true;
}();
}  // namespace

VORNA_REGISTER(PlayerStats, Component) {}

void PlayerStats::Load() { money = Prefs::HasKey(keys::Money) ? Prefs::GetInt(keys::Money) : startMoney; }

bool PlayerStats::Change(int delta) {
    const int after = SaturatingAdd(money, delta);
    // Only charges are refused: with 20 coins, -20 leaves 0 and passes, while -25 would give -5
    // and fails.
    if (delta < 0 && after < 0) return false;
    money = after;
    Prefs::SetInt(keys::Money, money);
    return true;
}

}  // namespace vorna
