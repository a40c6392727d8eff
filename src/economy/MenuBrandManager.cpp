/*
 * Sells the eight brands and swaps a bought brand's lock for its start control. Brands are
 * numbered from 1; KeyOf, LockOf and StartOf turn that number into the Prefs key and the two scene
 * objects. Start applies stored purchases through CheckUnlockIems, and Unlock_1 to Unlock_8 pass
 * their number to Unlock. Unlock makes the same swap at once, charges the shared balance and
 * stores the result.
 */
#include "economy/MenuBrandManager.h"

#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "state/Keys.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(MenuBrandManager, Component) {
    t.Field("unlock_Obj_1", &MenuBrandManager::unlock_Obj_1)
        .Field("unlock_Obj_2", &MenuBrandManager::unlock_Obj_2)
        .Field("unlock_Obj_3", &MenuBrandManager::unlock_Obj_3)
        .Field("unlock_Obj_4", &MenuBrandManager::unlock_Obj_4)
        .Field("unlock_Obj_5", &MenuBrandManager::unlock_Obj_5)
        .Field("unlock_Obj_6", &MenuBrandManager::unlock_Obj_6)
        .Field("unlock_Obj_7", &MenuBrandManager::unlock_Obj_7)
        .Field("unlock_Obj_8", &MenuBrandManager::unlock_Obj_8)
        .Field("loadBtn_1", &MenuBrandManager::loadBtn_1)
        .Field("loadBtn_2", &MenuBrandManager::loadBtn_2)
        .Field("loadBtn_3", &MenuBrandManager::loadBtn_3)
        .Field("loadBtn_4", &MenuBrandManager::loadBtn_4)
        .Field("loadBtn_5", &MenuBrandManager::loadBtn_5)
        .Field("loadBtn_6", &MenuBrandManager::loadBtn_6)
        .Field("loadBtn_7", &MenuBrandManager::loadBtn_7)
        .Field("loadBtn_8", &MenuBrandManager::loadBtn_8)
        .Field("fx", &MenuBrandManager::fx)
        .Field("coinCount", &MenuBrandManager::coinCount);
    t.Op("CheckUnlockIems", &MenuBrandManager::CheckUnlockIems)
        .Op("Unlock", &MenuBrandManager::Unlock)
        .Op("Unlock_1", &MenuBrandManager::Unlock_1)
        .Op("Unlock_2", &MenuBrandManager::Unlock_2)
        .Op("Unlock_3", &MenuBrandManager::Unlock_3)
        .Op("Unlock_4", &MenuBrandManager::Unlock_4)
        .Op("Unlock_5", &MenuBrandManager::Unlock_5)
        .Op("Unlock_6", &MenuBrandManager::Unlock_6)
        .Op("Unlock_7", &MenuBrandManager::Unlock_7)
        .Op("Unlock_8", &MenuBrandManager::Unlock_8)
        .Op("BackToMenu", &MenuBrandManager::BackToMenu);
}

// The number sits between prefix and suffix. Both the check and the purchase build the key here,
// so they cannot differ.
std::string MenuBrandManager::KeyOf(int brand) {
    return keys::BrandUnlockPrefix + std::to_string(brand) + keys::BrandUnlockSuffix;
}

// Brand 1 is all[0] and brand 8 is all[7]; anything else gives null. The array must hold kBrands
// entries in brand order.
const Ref<GameObject>* MenuBrandManager::LockOf(int brand) const {
    const Ref<GameObject>* all[] = {&unlock_Obj_1, &unlock_Obj_2, &unlock_Obj_3, &unlock_Obj_4,
                                    &unlock_Obj_5, &unlock_Obj_6, &unlock_Obj_7, &unlock_Obj_8};
    return brand >= 1 && brand <= kBrands ? all[brand - 1] : nullptr;
}

// Same numbering as LockOf, so one brand number picks a matching pair.
const Ref<GameObject>* MenuBrandManager::StartOf(int brand) const {
    const Ref<GameObject>* all[] = {&loadBtn_1, &loadBtn_2, &loadBtn_3, &loadBtn_4,
                                    &loadBtn_5, &loadBtn_6, &loadBtn_7, &loadBtn_8};
    return brand >= 1 && brand <= kBrands ? all[brand - 1] : nullptr;
}

void MenuBrandManager::CheckUnlockIems() {
    // Only the key's presence counts, whatever it holds.
    for (int brand = 1; brand <= kBrands; ++brand) {
        if (!Prefs::HasKey(KeyOf(brand))) continue;
        // The loop stays within 1 to kBrands, so neither lookup returns null and both can be
        // dereferenced.
        Show(*LockOf(brand), false);
        Show(*StartOf(brand), true);
    }
}

void MenuBrandManager::Unlock(int brand) {
    // Must come first: LockOf and StartOf give null outside this range and are dereferenced below.
    if (brand < 1 || brand > kBrands) return;
    // A second tap on a brand already bought must not charge again.
    if (Prefs::HasKey(KeyOf(brand))) return;
    // Exactly 200 coins is enough and leaves 0, while 199 plays the sound and changes nothing.
    if (PlayerStats::money < kPrice) {
        AudioManager::PlayIfLive("NoMoney");
        return;
    }
    Show(*LockOf(brand), false);
    Show(*StartOf(brand), true);
    AudioManager::PlayIfLive("Purchase");
    PlayerStats::money -= kPrice;
    const std::string key = KeyOf(brand);
    // Balance and key go out in one call, so the charge is stored with the brand it paid for.
    Prefs::SetInts({{keys::Money, PlayerStats::money}, {key, 1}});
    PlaceEffect(fx, {}, {}, 3.0f);
}

void MenuBrandManager::Update() { SetText(coinCount, std::to_string(PlayerStats::money)); }

void MenuBrandManager::BackToMenu() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Main_menu");
}

}  // namespace vorna
