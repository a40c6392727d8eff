/*
 * Ties the shared answer sequence to the year quiz: it registers the button operation and passes a
 * request to block on to the live GameYearManager, if any.
 */
#include "quiz/year/AnswerYearManager.h"

#include "engine/scene/World.h"
#include "quiz/year/GameYearManager.h"

namespace vorna {

VORNA_REGISTER(AnswerYearManager, AnswerSequence) { t.Op("ChooseAnswer", &AnswerYearManager::ChooseAnswer); }

void AnswerYearManager::Awake() { ClaimSingleInstance(this, instance, false); }

void AnswerYearManager::BlockQuestion() {
    if (GameYearManager* q = GameYearManager::instance.get()) q->CanvasBlock();
}

}  // namespace vorna
