/*
 * Sets up the puzzle question and the price shown on its tiles, and handles the coin, advert and
 * tutorial pop-ups. Preparing draws four distinct cars with a usable year, pictures one and writes
 * all four names and years, leaving the answer's position in Params. Tile prices pass through
 * SetCells, which starts at zero and later takes Params::currentHexCost. The coin balance is
 * refreshed from PlayerStats in Update.
 */
#include "quiz/puzzle/GamePuzzleManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/four/CarDraws.h"
#include "services/AppodealManager.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GamePuzzleManager, FourAnswerQuestion) {
    t.Field("Car_1", &GamePuzzleManager::Car_1)
        .Field("carName_1", &GamePuzzleManager::carName_1)
        .Field("carName_2", &GamePuzzleManager::carName_2)
        .Field("carName_3", &GamePuzzleManager::carName_3)
        .Field("carName_4", &GamePuzzleManager::carName_4)
        .Field("year_1", &GamePuzzleManager::year_1)
        .Field("year_2", &GamePuzzleManager::year_2)
        .Field("year_3", &GamePuzzleManager::year_3)
        .Field("year_4", &GamePuzzleManager::year_4)
        .Field("tutorial", &GamePuzzleManager::tutorial)
        .Field("rewardAdsPopup", &GamePuzzleManager::rewardAdsPopup)
        .Field("cells", &GamePuzzleManager::cells)
        .Field("coins", &GamePuzzleManager::coins)
        .Field("freeLabels", &GamePuzzleManager::freeLabels)
        .Field("noMoney", &GamePuzzleManager::noMoney)
        .Field("noVideo", &GamePuzzleManager::noVideo)
        .Field("coinCount", &GamePuzzleManager::coinCount);
    t.Op("CellsCost", &GamePuzzleManager::CellsCost)
        .Op("ShowRewardedAds", &GamePuzzleManager::ShowRewardedAds)
        .Op("ShowRewardPopup", &GamePuzzleManager::ShowRewardPopup)
        .Op("CloseRewardPopup", &GamePuzzleManager::CloseRewardPopup)
        .Op("CloseTutorial", &GamePuzzleManager::CloseTutorial)
        .Op("CloseNoMoney", &GamePuzzleManager::CloseNoMoney);
}

GamePuzzleManager::GamePuzzleManager() : FourAnswerQuestion(3.5f), max(Params::maxCountCars) {}

void GamePuzzleManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GamePuzzleManager::Start() {
    // Done before the question is prepared, so the tiles read as free even if no question can be
    // drawn.
    CellsCostZero();
    PreparePuzzleLevel();
    SetText(levelCount, std::to_string(Params::levelPuzzleCount));
}

bool GamePuzzleManager::PreparePuzzleLevel() {
    std::vector<int> pool;
    // The top id is included here, so max itself can be drawn.
    for (int id = 1; id <= max; ++id) {
        const auto* row = CsvHpManager::Find_id(std::to_string(id));
        if (row && AskableByYear(*row)) pool.push_back(id);
    }
    const std::vector<int> ids = DrawDistinct(std::move(pool), 4);
    // Returns before any answer state changes; the code below indexes four entries without
    // checking.
    if (ids.size() != 4) {
        QuestionNotPrepared("GamePuzzleManager: fewer than four cars with a year up to id " + std::to_string(max) +
                            "; no question");
        return false;
    }
    index1 = ids[0];
    index2 = ids[1];
    index3 = ids[2];
    index4 = ids[3];
    const int a = Random::Range(0, 4);
    ShowCarPhoto(Car_1, std::to_string(ids[static_cast<std::size_t>(a)]));
    // A position from 0 to 3, which AnswerPuzzleManager compares with the chosen index; the car's
    // id is stored separately in car_index_1.
    Params::correctPuzzleAnswer = a;
    Params::car_index_1 = ids[static_cast<std::size_t>(a)];  // the car a report is about
    Params::car_index_2 = 0;
    const Ref<Text>* names[] = {&carName_1, &carName_2, &carName_3, &carName_4};
    const Ref<Text>* years[] = {&year_1, &year_2, &year_3, &year_4};
    for (std::size_t i = 0; i < 4; ++i) {
        // The row is used without a null test because the pool holds only ids for which this
        // lookup succeeded.
        const auto* row = CsvHpManager::Find_id(std::to_string(ids[i]));
        SetText(*names[i], row->name);
        SetText(*years[i], row->year);
    }
    ShowQuestion();
    return true;
}

// Switches each tile between two looks. A price of 5 shows "5" with its coin and hides the free
// label; a price of 0 hides the number and coin and shows the label.
void GamePuzzleManager::SetCells(int price) {
    // A "0" on the tiles reads as a glitch: the first tile is a gift and says so.
    const bool free = price == 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (Text* t = cells[i].get()) {
            t->text = std::to_string(price);
            t->gameObject()->SetActive(!free);
        }
        // cells, coins and freeLabels are matched by index; the two later lists may be shorter,
        // and tiles past their end simply go without that part.
        if (i < coins.size()) Show(coins[i], !free);
        if (i < freeLabels.size()) Show(freeLabels[i], free);
    }
}

// Reads the cost at the moment of the call, so it has to be called again after currentHexCost
// changes for the tiles to follow.
void GamePuzzleManager::CellsCost() { SetCells(Params::currentHexCost); }
void GamePuzzleManager::CellsCostZero() { SetCells(0); }

void GamePuzzleManager::ShowRewardedAds() {
    // Set before the advert is requested, so the placement is already in Params while the request
    // runs. It stays set even if no advert can be shown.
    Params::adsPlacement = AppodealManager::kPuzzleCoins;
    if (AppodealManager::ShowRewardedOnLive()) return;
    // Reached only when no advert was shown; the notice then hides itself after two seconds.
    Show(noVideo, true);
    Invoke([this] { Show(noVideo, false); }, 2.0f);
}

void GamePuzzleManager::CloseNoMoney() {
    AudioManager::PlayIfLive("Button_click");
    Show(noMoney, false);
}

void GamePuzzleManager::Update() {
    // Polled each frame, so a change of money from any source appears without a separate
    // notification.
    if (coinCount) SetText(coinCount, std::to_string(PlayerStats::money));
}

void GamePuzzleManager::ShowRewardPopup() { Show(rewardAdsPopup, true); }

void GamePuzzleManager::CloseRewardPopup() {
    AudioManager::PlayIfLive("Button_click");
    Show(rewardAdsPopup, false);
}

void GamePuzzleManager::CloseTutorial() { Show(tutorial, false); }

}  // namespace vorna
