/*
 * Prepares a models question by drawing four distinct ids that have a model name, choosing one as
 * the answer, and showing its name with all four photographs. The answer's position and car id go
 * into Params, and input to the question opens through ShowQuestion last.
 */
#include "quiz/models/GameModelsManager.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "quiz/four/CarDraws.h"
#include "state/Params.h"
#include "tables/CsvModelsManager.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GameModelsManager, FourAnswerQuestion) {
    t.Field("Car_1", &GameModelsManager::Car_1)
        .Field("Car_2", &GameModelsManager::Car_2)
        .Field("Car_3", &GameModelsManager::Car_3)
        .Field("Car_4", &GameModelsManager::Car_4)
        .Field("model_name", &GameModelsManager::model_name);
}

GameModelsManager::GameModelsManager() : FourAnswerQuestion(3.5f), max(Params::maxCountCars) {}

void GameModelsManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GameModelsManager::Start() {
    PrepareModelsLevel();
    SetText(levelCount, std::to_string(Params::levelCount));
}

bool GameModelsManager::PrepareModelsLevel() {
    // Ids 1 .. max-1 that have a model name to ask.
    std::vector<int> pool;
    for (int id = 1; id < max; ++id) {
        const auto* row = CsvModelsManager::Find_id(std::to_string(id));
        if (row && !row->name.empty()) pool.push_back(id);
    }
    // DrawDistinct may return fewer than four ids when the pool is small; stopping here keeps the
    // fixed indexes below in range and leaves the earlier answer in Params unchanged.
    const std::vector<int> ids = DrawDistinct(std::move(pool), 4);
    if (ids.size() != 4) {
        QuestionNotPrepared("GameModelsManager: fewer than four cars with a model name below id " +
                            std::to_string(max) + "; no question");
        return false;
    }
    index1 = ids[0];
    index2 = ids[1];
    index3 = ids[2];
    index4 = ids[3];
    const int a = Random::Range(0, 4);
    SetText(model_name, CsvModelsManager::Find_id(std::to_string(ids[static_cast<std::size_t>(a)]))->name);
    // This is a position from 0 to 3, not a car id. With ids 12, 7, 30, 5 and a = 2, it stores 2
    // while car_index_1 gets 30.
    Params::correctModelAnswer = a;
    Params::car_index_1 = ids[static_cast<std::size_t>(a)];  // the car a report is about
    Params::car_index_2 = 0;
    const Ref<Image>* cars[] = {&Car_1, &Car_2, &Car_3, &Car_4};
    for (int i = 0; i < 4; ++i) ShowCarPhoto(*cars[i], std::to_string(ids[static_cast<std::size_t>(i)]));
    ShowQuestion();
    return true;
}

}  // namespace vorna
