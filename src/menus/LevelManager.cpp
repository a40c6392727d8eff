/*
 * Runs a screen of six pages and the purchase of its fourth level. Update watches the position of
 * the scrolled content and, when it comes to rest on a page, recolours the circles and sets the
 * arrows. The unlock is a key in the preference store: Start picks the fourth entry's buttons from
 * it, and UnlockLevel_4 writes it and switches the same buttons at once.
 */
#include "menus/LevelManager.h"

#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(LevelManager, Component) {
    t.Required("scrollView", &LevelManager::scrollView)
        .Required("circle_1", &LevelManager::circle_1)
        .Required("circle_2", &LevelManager::circle_2)
        .Required("circle_3", &LevelManager::circle_3)
        .Required("circle_4", &LevelManager::circle_4)
        .Required("circle_5", &LevelManager::circle_5)
        .Required("circle_6", &LevelManager::circle_6)
        .Required("playBtn4", &LevelManager::playBtn4)
        .Required("ratingBtn4", &LevelManager::ratingBtn4)
        .Required("unlockBtn4", &LevelManager::unlockBtn4)
        .Required("unlockPopup", &LevelManager::unlockPopup)
        .Required("completePopup", &LevelManager::completePopup)
        .Required("popupAnim", &LevelManager::popupAnim)
        .Field("previousBtn", &LevelManager::previousBtn)
        .Field("nextBtn", &LevelManager::nextBtn)
        .Field("unlock4Cost", &LevelManager::unlock4Cost);
    t.Op("UnlockLevel_4", &LevelManager::UnlockLevel_4)
        .Op("ShowUnlockPopup", &LevelManager::ShowUnlockPopup)
        .Op("CloseUnlockPopup", &LevelManager::CloseUnlockPopup)
        .Op("CloseCopmletePopup", &LevelManager::CloseCopmletePopup)
        .Op("NextLevel", &LevelManager::NextLevel)
        .Op("PreviousLevel", &LevelManager::PreviousLevel)
        .Op("RestoreIAP", &LevelManager::RestoreIAP)
        .Op("BackToMainMenu", &LevelManager::BackToMainMenu)
        .Op("LoadMainMenu", &LevelManager::LoadMainMenu);
}

void LevelManager::Start() {
    // Only the presence of the key is tested; its value is not read.
    const bool unlocked = Prefs::HasKey(keys::UnlockLevel_4);
    Show(unlockBtn4, !unlocked);
    Show(playBtn4, unlocked);
    Show(ratingBtn4, unlocked);
}

void LevelManager::Update() {
    ScrollRect* view = scrollView.get();
    GameObject* list = view ? view->content.get() : nullptr;
    if (!list) return;
    x = list->rect().localPosition().x;
    // Content positions of the pages, 720 apart and falling from left to right. The match is
    // exact, so between two of them nothing changes. At x = 360 the page index is 2: circle_3
    // turns orange and both arrows show. At 1800 the index is 0 and previousBtn is hidden.
    static constexpr float kPages[] = {1800, 1080, 360, -360, -1080, -1800};
    Image* circles[] = {circle_1.get(), circle_2.get(), circle_3.get(), circle_4.get(), circle_5.get(), circle_6.get()};
    for (int page = 0; page < 6; ++page) {
        // The circles change only when the list reaches another page.
        if (x != kPages[page] || page == shownPage_) continue;
        // It begins at -1, which equals no page, so the first match after the start sets the
        // circles and arrows.
        shownPage_ = page;
        for (int c = 0; c < 6; ++c)
            if (circles[c])
                circles[c]->SetSprite(c == page ? "images/icons/circle_orange" : "images/icons/circle_white");
        Show(previousBtn, page > 0);
        Show(nextBtn, page < 5);
    }
}

void LevelManager::UnlockLevel_4() {
    // Having exactly the price is enough: with 60 coins and a cost of 60 the purchase goes through
    // and leaves 0.
    if (PlayerStats::money < unlock4Cost) {
        AudioManager::PlayIfLive("NoMoney");
        return;
    }
    AudioManager::PlayIfLive("Purchase");
    PlayerStats::money -= unlock4Cost;
    Show(unlockPopup, false);
    Show(completePopup, true);
    // The unlock and the reduced balance are both written before the one Save, so the purchase and
    // its payment are saved together.
    Prefs::SetInt(keys::UnlockLevel_4, 1);
    Prefs::SetInt(keys::Money, PlayerStats::money);
    Prefs::Save();
    Show(unlockBtn4, false);
    Show(playBtn4, true);
    Show(ratingBtn4, true);
}

void LevelManager::ShowUnlockPopup() {
    Show(unlockPopup, true);
    Trigger(popupAnim, "show");
}

void LevelManager::CloseUnlockPopup() {
    Trigger(popupAnim, "idle");
    Show(unlockPopup, false);
}

void LevelManager::CloseCopmletePopup() { Show(completePopup, false); }

// Puts the content at an absolute position and then tells the view which page that is. The index
// is the distance from firstPage in page sizes, rounded because these are float values: with a
// firstPage of 1800 and a pageSize of 720, a target of -360 gives 2160 / 720 = 3. A pageSize of 0
// skips this step and so avoids dividing by zero.
void LevelManager::MoveList(float to) {
    ScrollRect* view = scrollView.get();
    GameObject* list = view ? view->content.get() : nullptr;
    if (!list) return;
    list->rect().SetLocalPosition({to, 0, 0});
    // The list's own arrows go on from the page it was put on.
    if (view->pageSize > 0)
        view->GoToPage(static_cast<int>(std::lround((view->firstPage - to) / view->pageSize)), true);
}

void LevelManager::NextLevel() { MoveList(-360); }
void LevelManager::PreviousLevel() { MoveList(360); }

void LevelManager::RestoreIAP() { AudioManager::PlayIfLive("Button_click"); }

void LevelManager::BackToMainMenu() { TheWorld().RequestLoad("Main_menu"); }

}  // namespace vorna
