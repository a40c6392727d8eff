/*
 * Supplies the answer side of the mask quiz: its overrides block input on the live question object
 * and switch the mask off, so that the whole photograph shows.
 */
#include "quiz/mask/AnswerMaskManager.h"

#include "engine/scene/World.h"
#include "quiz/mask/GameMaskManager.h"

namespace vorna {

VORNA_REGISTER(AnswerMaskManager, AnswerSequence) {
    t.Field("mask", &AnswerMaskManager::mask);
    t.Op("ChooseCar", &AnswerMaskManager::ChooseCar);
}

void AnswerMaskManager::Awake() { ClaimSingleInstance(this, instance, false); }

void AnswerMaskManager::BlockQuestion() {
    if (GameMaskManager* q = GameMaskManager::instance.get()) q->CanvasBlock();
}

void AnswerMaskManager::RemoveMask() {
    if (Mask* m = mask.get()) m->SetEnabled(false);
}

}  // namespace vorna
