/*
 * Adds the puzzle's own steps to the shared answer sequence: it blocks the question, hides the
 * tiles, colours a wrong choice and sets the first-cell flag again before game over.
 */
#include "quiz/puzzle/AnswerPuzzleManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "quiz/puzzle/GamePuzzleManager.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {

VORNA_REGISTER(AnswerPuzzleManager, AnswerSequence) {
    t.Field("hexes", &AnswerPuzzleManager::hexes).Field("wrongAnswer", &AnswerPuzzleManager::wrongAnswer);
    t.Op("ChooseAnswer", &AnswerPuzzleManager::ChooseAnswer);
}

void AnswerPuzzleManager::Awake() { ClaimSingleInstance(this, instance, false); }

void AnswerPuzzleManager::BlockQuestion() {
    if (GamePuzzleManager* q = GamePuzzleManager::instance.get()) q->CanvasBlock();
}

void AnswerPuzzleManager::AfterBlock() { Log::Info(std::to_string(Params::correctPuzzleAnswer)); }

void AnswerPuzzleManager::RemoveMask() {
    for (const Ref<GameObject>& hex : hexes) Show(hex, false);
    // A right choice leaves here, after the tiles are hidden but before the red colour is applied.
    if (chooseAnswer == Params::correctPuzzleAnswer) return;
    const Ref<Text>* texts[] = {&answer_1, &answer_2, &answer_3, &answer_4};
    // chooseAnswer indexes a four-entry array, so values outside 0 to 3 are skipped.
    if (chooseAnswer >= 0 && chooseAnswer < 4)
        if (Text* t = texts[chooseAnswer]->get()) {
            t->color = wrongAnswer;
            MarkText(t, false);
        }
}

// The flag lives in Params rather than in this object, so it would otherwise carry its value past
// this question.
void AnswerPuzzleManager::BeforeGameOver() { Params::isFirstCell = true; }

}  // namespace vorna
