/*
 * Connects the models quiz to the shared answer sequence: it blocks input on the live question
 * object and plays the animator state that belongs to the chosen photograph.
 */
#include "quiz/models/AnswerModelsManager.h"

#include "engine/scene/World.h"
#include "quiz/models/GameModelsManager.h"

namespace vorna {

VORNA_REGISTER(AnswerModelsManager, AnswerSequence) {
    t.Op("ChooseCar", &AnswerModelsManager::ChooseCar).Op("ShowCar", &AnswerModelsManager::ShowCar);
}

void AnswerModelsManager::Awake() { ClaimSingleInstance(this, instance, false); }

void AnswerModelsManager::BlockQuestion() {
    if (GameModelsManager* q = GameModelsManager::instance.get()) q->CanvasBlock();
}

void AnswerModelsManager::ShowCar() {
    static const char* kStates[] = {"Models_Car1", "Models_Car2", "Models_Car3", "Models_Car4"};
    // ShowCar is also a registered op, so the index is checked before it selects a state; index 2
    // plays Models_Car3.
    if (chooseAnswer < 0 || chooseAnswer > 3) return;
    if (Animator* a = canvasAnim.get()) a->Play(kStates[chooseAnswer]);
}

}  // namespace vorna
