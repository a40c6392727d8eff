/*
 * Runs the card album: which cards are open, which page shows, buying a card and reading about it.
 * Ownership lives in Prefs, one key per card, and the balance in PlayerStats; the card lists are
 * indexed by card number. Start opens the owned cards through CheckUnlockCars, and UnlockCar uses
 * the same ShowUnlocked for a purchase. The page methods all end in ShowPage, which keeps the
 * animation, currentPage and the glow in step.
 */
#include "economy/CollectionManager.h"

#include <string>

#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "tables/CSVCollectionManager.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {

std::string UnlockKey(int id) { return keys::UnlockCarPrefix + std::to_string(id); }

// Null for an index outside the list, so a scene may fill fewer slots than there are cards. The
// sign is tested before the cast, as -1 would turn into a huge size_t.
const Ref<GameObject>* At(const std::vector<Ref<GameObject>>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void ShowAt(const std::vector<Ref<GameObject>>& list, int i, bool shown) {
    if (const auto* o = At(list, i)) Show(*o, shown);
}

}  // namespace

VORNA_REGISTER(CollectionManager, Component) {
    t.Field("carName", &CollectionManager::carName)
        .Field("carYear", &CollectionManager::carYear)
        .Field("carText", &CollectionManager::carText)
        .Field("collectionAnim", &CollectionManager::collectionAnim)
        .Field("fx", &CollectionManager::fx)
        .Field("coinCount", &CollectionManager::coinCount)
        .Field("lockImages", &CollectionManager::lockImages)
        .Field("unlockCars", &CollectionManager::unlockCars)
        .Field("prices", &CollectionManager::prices)
        .Field("carInfoWindow", &CollectionManager::carInfoWindow)
        .Field("carInfoImage", &CollectionManager::carInfoImage)
        .Field("scroll", &CollectionManager::scroll)
        .Field("glows", &CollectionManager::glows)
        .Field("currentCost", &CollectionManager::currentCost)
        .Field("currentPage", &CollectionManager::currentPage);
    t.Op("CheckUnlockCars", &CollectionManager::CheckUnlockCars)
        .Op("ShowCommon", &CollectionManager::ShowCommon)
        .Op("ShowRare", &CollectionManager::ShowRare)
        .Op("ShowLegend", &CollectionManager::ShowLegend)
        .Op("ShowGlow", &CollectionManager::ShowGlow)
        .Op("NextPage", &CollectionManager::NextPage)
        .Op("PrevPage", &CollectionManager::PrevPage)
        .Op("UnlockCar", &CollectionManager::UnlockCar)
        .Op("ShowCarInfo", &CollectionManager::ShowCarInfo)
        .Op("CloseCarInfo", &CollectionManager::CloseCarInfo)
        .Op("BackToMenu", &CollectionManager::BackToMenu);
}

// Twelve cards per rarity: 0 to 11 common, 12 to 23 rare, 24 to 35 legend. Card 12 is thus the
// first at the rare price.
int CollectionManager::PriceOf(int id) {
    if (id < 0 || id >= kCards) return 0;
    if (id < 12) return Params::commonCarCost;
    if (id < 24) return Params::rareCarCost;
    return Params::legendCarCost;
}

// Only a stored 1 counts as owned; UnlockCar writes exactly that.
bool CollectionManager::IsUnlocked(int id) { return Prefs::GetInt(UnlockKey(id)) == 1; }

void CollectionManager::ShowUnlocked(int id) {
    ShowAt(lockImages, id, false);
    ShowAt(unlockCars, id, true);
    ShowAt(prices, id, false);
}

// Opens the owned cards and leaves the others as the scene set them.
void CollectionManager::CheckUnlockCars() {
    for (int id = 0; id < kCards; ++id)
        if (IsUnlocked(id)) ShowUnlocked(id);
}

void CollectionManager::ShowPage(int page, const char* trigger) {
    // Quick taps on the arrows must leave the album on the page last asked for, not on
    // whichever earlier trigger was still waiting.
    if (Animator* album = collectionAnim.get())
        for (const char* other : {"idle", "rare", "legend"}) album->ResetTrigger(other);
    Trigger(collectionAnim, trigger);
    currentPage = page;
    // Pages count from 1 and glows from 0, so page 3 lights glow 2.
    ShowGlow(page - 1);
}

void CollectionManager::ShowCommon() { ShowPage(1, "idle"); }
void CollectionManager::ShowRare() { ShowPage(2, "rare"); }
void CollectionManager::ShowLegend() { ShowPage(3, "legend"); }

void CollectionManager::ShowGlow(int id) {
    // A number other than 1 or 2 lights the first glow, so one is always chosen.
    const int lit = id == 1 || id == 2 ? id : 0;
    for (int i = 0; i < 3; ++i) ShowAt(glows, i, i == lit);
}

// Goes round in a ring: 1, 2, 3 and back to 1.
void CollectionManager::NextPage() {
    if (currentPage == 1)
        ShowRare();
    else if (currentPage == 2)
        ShowLegend();
    else
        ShowCommon();
}

// The same ring backwards: from 1 to 3, then 2, then 1.
void CollectionManager::PrevPage() {
    if (currentPage == 1)
        ShowLegend();
    else if (currentPage == 2)
        ShowCommon();
    else
        ShowRare();
}

void CollectionManager::UnlockCar(int id) {
    // PriceOf gives 0 for an unknown number, which leaves currentCost alone. This runs before the
    // ownership check, so tapping an owned card updates currentCost too.
    if (const int price = PriceOf(id)) currentCost = price;
    // A double tap, a script or a restored screen must never charge twice for one card.
    if (id < 0 || id >= kCards || IsUnlocked(id)) return;
    // A balance equal to the cost is enough and ends at 0.
    if (PlayerStats::money < currentCost) return;
    if (const auto* lock = At(lockImages, id)) PlaceEffect(fx, *lock, {}, 2.0f);
    ShowUnlocked(id);
    PlayerStats::money -= currentCost;
    const std::string key = UnlockKey(id);
    // Balance and ownership are handed over in one call, so the charge and the card are stored
    // together.
    Prefs::SetInts({{keys::Money, PlayerStats::money}, {key, 1}});
}

std::string CollectionManager::TextFor(int id, const std::string& language) {
    const auto* row = CSVCollectionManager::Find_id(std::to_string(id));
    if (!row) return {};
    if (language == "Russian") return row->text_ru;
    if (language == "German") return row->text_de;
    if (language == "Italian") return row->text_it;
    if (language == "Spanish") return row->text_es;
    if (language == "Portuguese") return row->text_pt;
    if (language == "Japanese") return row->text_jp;
    if (language == "French") return row->text_fr;
    return row->text_en;
}

void CollectionManager::ShowCarInfo(int id) {
    Show(carInfoWindow, true);
    if (Scrollbar* s = scroll.get()) s->SetValue(1);
    if (Image* picture = carInfoImage.get()) picture->SetSprite("images/collection_cars/" + std::to_string(id));
    const auto* row = CSVCollectionManager::Find_id(std::to_string(id));
    // Window, scroll position and picture need no table row; the three texts do.
    if (!row) return;
    SetText(carName, row->name);
    SetText(carYear, row->year);
    SetText(carText, TextFor(id, Localization::language()));
}

void CollectionManager::CloseCarInfo() {
    AudioManager::PlayIfLive("Button_click");
    Show(carInfoWindow, false);
}

// Read anew on each update, so a purchase shows without UnlockCar touching the text.
void CollectionManager::Update() { SetText(coinCount, std::to_string(PlayerStats::money)); }

void CollectionManager::BackToMenu() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Main_menu");
}

}  // namespace vorna
