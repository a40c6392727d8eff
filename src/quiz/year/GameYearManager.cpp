/*
 * Draws one car from the table and builds a question from its true year and three invented ones.
 * Start and PrepareQuestion choose between the brand's cars and the general pool, Ask stores and
 * shows the car, and SetYears fills the buttons. MakeYears and PlaceYears draw nothing themselves:
 * SetYears passes the random values in, so equal arguments give equal results. The car's id and
 * the number of the right button are left in Params.
 */
#include "quiz/year/GameYearManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "quiz/four/CarDraws.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GameYearManager, FourAnswerQuestion) {
    t.Field("CarImage", &GameYearManager::CarImage)
        .Field("carName", &GameYearManager::carName)
        .Field("carYear_1", &GameYearManager::carYear_1)
        .Field("carYear_2", &GameYearManager::carYear_2)
        .Field("carYear_3", &GameYearManager::carYear_3)
        .Field("carYear_4", &GameYearManager::carYear_4);
}

GameYearManager::GameYearManager() : FourAnswerQuestion(4.0f), max(Params::maxCountCars) {}

void GameYearManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GameYearManager::Start() {
    if (Params::isBrandCategory) {
        PrepareYearLevelBrands();
        Show(levelCountObj, false);
    } else {
        PrepareYearLevel();
        SetText(levelCount, std::to_string(Params::levelCount));
    }
}

bool GameYearManager::PrepareQuestion() {
    return Params::isBrandCategory ? PrepareYearLevelBrands() : PrepareYearLevel();
}

bool GameYearManager::PrepareYearLevel() {
    std::vector<const CsvHpRow*> pool;
    // The upper id is left out: with max at 50 the last id tried is 49. Ids without a row are
    // skipped, so gaps in the numbering do no harm.
    for (int id = min; id < max; ++id)
        if (const auto* row = CsvHpManager::Find_id(std::to_string(id)); row && AskableByYear(*row))
            pool.push_back(row);
    if (pool.empty()) {
        QuestionNotPrepared("GameYearManager: no car with a whole-number id and year below id " + std::to_string(max) +
                            "; no question");
        return false;
    }
    return Ask(*pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
}

// An empty brand pool hands over to the general draw, so this returns false only when that one
// finds no car either.
bool GameYearManager::PrepareYearLevelBrands() {
    std::vector<const CsvHpRow*> pool;
    for (const auto* row : CsvHpManager::FindAll_brand(Params::brandName))
        if (AskableByYear(*row)) pool.push_back(row);
    if (pool.empty()) {
        Log::Warning("GameYearManager: brand \"" + Params::brandName + "\" has no car to ask; drawing from all cars");
        return PrepareYearLevel();
    }
    return Ask(*pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
}

bool GameYearManager::Ask(const CsvHpRow& row) {
    // The parse results are not checked here because both callers pass only rows that
    // AskableByYear accepted.
    ParseWhole(row.id, carId);
    ParseWhole(row.year, carYear);
    SetText(carName, row.name);
    Params::car_index_1 = carId;
    Params::car_index_2 = 0;
    ShowCarPhoto(CarImage, std::to_string(carId));
    SetYears();
    ShowQuestion();
    return true;
}

std::array<int, 4> GameYearManager::MakeYears(int year, int a, int up, int mid, int down) {
    std::array<int, 4> y{year, 0, 0, 0};
    if (a == 0) {
        y[1] = year + up;
        y[2] = year - mid;
        y[3] = year - down;
        // A year past 2020 is moved below the right one. For 2018 with up at 5, 2023 becomes 2015;
        // SetYears draws mid from 4 to 5 and down from 7 to 10, so the replacement cannot repeat
        // another button.
        if (y[1] > 2020) y[1] = year - 3;
    } else {
        y[1] = year + up;
        y[2] = year + mid;
        y[3] = year - down;
        if (y[1] > 2020) y[1] = year - 2;
        if (y[2] > 2020) y[2] = year - 3;
    }
    return y;
}

// The right year is y[0], and `correct` is the button, counted from 1, where it lands: p = 1 swaps
// the first and last years, so the answer is button 4. Changing an order means changing its number
// too.
GameYearManager::Placement GameYearManager::PlaceYears(const std::array<int, 4>& y, int p) {
    switch (p) {
        case 1:
            return {{y[3], y[1], y[2], y[0]}, 4};
        case 2:
            return {{y[1], y[0], y[2], y[3]}, 2};
        case 3:
            return {{y[2], y[3], y[0], y[1]}, 3};
        default:
            return {{y[0], y[1], y[2], y[3]}, 1};
    }
}

void GameYearManager::SetYears() {
    // Integer draws here include both ends.
    auto draw = [](int lo, int hi) { return Random::Range(lo, hi + 1); };
    const int a = Random::Range(0, 2);
    std::array<int, 4> years{};
    if (a == 0) {
        const int up = draw(4, 7), mid = draw(4, 5), down = draw(7, 10);
        years = MakeYears(carYear, 0, up, mid, down);
    } else {
        const int up = draw(2, 4), mid = draw(6, 8), down = draw(6, 12);
        years = MakeYears(carYear, 1, up, mid, down);
    }
    year_1 = years[0];
    year_2 = years[1];
    year_3 = years[2];
    year_4 = years[3];
    const Placement placed = PlaceYears(years, Random::Range(0, 4));
    const Ref<Text>* buttons[] = {&carYear_1, &carYear_2, &carYear_3, &carYear_4};
    for (int i = 0; i < 4; ++i) SetText(*buttons[i], std::to_string(placed.buttons[static_cast<std::size_t>(i)]));
    Params::correctYearAnswer = placed.correct;
}

}  // namespace vorna
