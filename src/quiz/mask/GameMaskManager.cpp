/*
 * Builds each mask question: it picks a mask sprite, draws four distinct cars, then shows one
 * car's photograph beside four names and years. Brand and hardcore modes try a single brand first,
 * and fall through to a draw over the whole id range when that brand cannot fill four answers.
 * Both draws finish in ShowAnswers, which leaves the right position and the pictured car's id in
 * Params for other code to read.
 */
#include "quiz/mask/GameMaskManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "quiz/four/CarDraws.h"
#include "quiz/mask/MaskController.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GameMaskManager, FourAnswerQuestion) {
    t.Field("mc", &GameMaskManager::mc)
        .Field("Car_1", &GameMaskManager::Car_1)
        .Field("carName_1", &GameMaskManager::carName_1)
        .Field("carName_2", &GameMaskManager::carName_2)
        .Field("carName_3", &GameMaskManager::carName_3)
        .Field("carName_4", &GameMaskManager::carName_4)
        .Field("carYear_1", &GameMaskManager::carYear_1)
        .Field("carYear_2", &GameMaskManager::carYear_2)
        .Field("carYear_3", &GameMaskManager::carYear_3)
        .Field("carYear_4", &GameMaskManager::carYear_4)
        .Field("tutorial", &GameMaskManager::tutorial)
        .Field("mask", &GameMaskManager::mask)
        .Field("masks", &GameMaskManager::masks)
        .Field("hardcoreBrand", &GameMaskManager::hardcoreBrand);
    t.Op("CloseTutorial", &GameMaskManager::CloseTutorial);
}

// The id limit is copied once here, so a later change to Params::maxCountCars does not reach this
// object.
GameMaskManager::GameMaskManager() : FourAnswerQuestion(3.0f), max(Params::maxCountCars) {}

void GameMaskManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GameMaskManager::Start() {
    if (Params::isBrandCategory) Show(levelCountObj, false);
    PrepareMaskLevel();
    SetText(levelCount, std::to_string(Params::levelCount));
}

// Range leaves out its upper bound, so hardcore picks sprite 3 or 4, levels up to 29 pick 0 or 1,
// and later levels 1 or 2. A list too short for the index leaves the current sprite in place.
void GameMaskManager::SetMask() {
    int i = 0;
    if (Params::isHardcoreMode)
        i = Random::Range(3, 5);
    else if (Params::levelCount <= 29)
        i = Random::Range(0, 2);
    else
        i = Random::Range(1, 3);
    if (Image* m = mask.get(); m && static_cast<std::size_t>(i) < masks.size())
        m->sprite = masks[static_cast<std::size_t>(i)];
}

bool GameMaskManager::PrepareMaskLevel() {
    SetMask();
    // Brand mode takes precedence over hardcore: with both flags set, the five hardcore brands are
    // not tried.
    if (Params::isBrandCategory && DrawFromBrand(Params::brandName, true)) return true;
    if (!Params::isBrandCategory && Params::isHardcoreMode) {
        const char* brand = kHardcoreBrands[Random::Range(0, 5)];
        SetText(hardcoreBrand, brand);
        if (DrawFromBrand(brand, false)) return true;
    }
    return DrawLadder();
}

// Returns false before touching any answer when the brand is too small, so the caller can still
// use the ladder. Here index1 to index4 hold positions in the brand's list, whereas DrawLadder
// stores car ids in them.
bool GameMaskManager::DrawFromBrand(const std::string& brand, bool logPositions) {
    const BrandList list = BrandRowsWithoutFirst(brand);
    if (!BrandCanFillFour(list, brand, "GameMaskManager")) return false;
    const std::vector<int> positions = DrawDistinct(list.pool, 4);
    index1 = positions[0];
    index2 = positions[1];
    index3 = positions[2];
    index4 = positions[3];
    if (logPositions)
        Log::Info(std::to_string(index1) + " " + std::to_string(index2) + " " + std::to_string(index3) + " " +
                  std::to_string(index4));
    std::vector<const CsvHpRow*> rows;
    for (int p : positions) rows.push_back(list.rows[static_cast<std::size_t>(p)]);
    ShowAnswers(rows, Random::Range(0, 4));
    return true;
}

bool GameMaskManager::DrawLadder() {
    // Ids 1 .. max, both included, whose rows can be asked.
    std::vector<int> pool;
    for (int id = min; id <= max; ++id)
        if (const auto* row = CsvHpManager::Find_id(std::to_string(id)); row && AskableByYear(*row)) pool.push_back(id);
    const std::vector<int> ids = DrawDistinct(std::move(pool), 4);
    // Anything but four ids stops here, because ShowAnswers reads rows 0 to 3 without a check.
    if (ids.size() != 4) {
        QuestionNotPrepared("GameMaskManager: fewer than four cars up to id " + std::to_string(max) + "; no question");
        return false;
    }
    index1 = ids[0];
    index2 = ids[1];
    index3 = ids[2];
    index4 = ids[3];
    std::vector<const CsvHpRow*> rows;
    // These lookups need no null test: each id entered the pool only after the same lookup found a
    // row.
    for (int id : ids) rows.push_back(CsvHpManager::Find_id(std::to_string(id)));
    ShowAnswers(rows, Random::Range(0, 4));
    return true;
}

// Needs four non-null rows and a in 0 to 3. With a = 2 the third row is pictured, and its name and
// year go to carName_3 and carYear_3.
void GameMaskManager::ShowAnswers(const std::vector<const CsvHpRow*>& rows, int a) {
    const CsvHpRow& pictured = *rows[static_cast<std::size_t>(a)];
    ShowCarPhoto(Car_1, pictured.id);
    Params::correctMaskAnswer = a;
    const Ref<Text>* names[] = {&carName_1, &carName_2, &carName_3, &carName_4};
    const Ref<Text>* years[] = {&carYear_1, &carYear_2, &carYear_3, &carYear_4};
    for (std::size_t i = 0; i < 4; ++i) {
        SetText(*names[i], rows[i]->name);
        SetText(*years[i], rows[i]->year);
    }
    ParseWhole(pictured.id, Params::car_index_1);
    Params::car_index_2 = 0;
    ShowQuestion();
}

// Restarts the slow opening, so the new photograph is uncovered from height 0 again.
void GameMaskManager::BeforeNextQuestion() {
    if (MaskController* m = mc.get()) m->_setStartImageHeight();
}

void GameMaskManager::CloseTutorial() { Show(tutorial, false); }

Sequence GameMaskManager::ShowTutorial() {
    co_await Wait(2);
    Show(tutorial, true);
    Prefs::SetInt(keys::CompleteMaskTutorial, 1);
}

}  // namespace vorna
