/*
 * Fits the shared answer sequence to a level of several logos. A chosen answer blocks input and
 * pauses the countdown; a right one then leads to the next question or, on the last, stops the
 * countdown and lets the level close. The question controller is the wired reference or, if that
 * is empty, the live instance.
 */
#include "quiz/logos/AnswerLogosManager.h"

#include "engine/scene/World.h"
#include "quiz/GameOver.h"
#include "quiz/logos/GameLogosManager.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {

VORNA_REGISTER(AnswerLogosManager, AnswerSequence) {
    t.Field("GameLogosManager", &AnswerLogosManager::GameLogosManager_)
        .Field("logoImage", &AnswerLogosManager::logoImage)
        .Field("mask", &AnswerLogosManager::mask);
    t.Op("ChooseAnswer", &AnswerLogosManager::ChooseAnswer).Op("ShowGameOver", &AnswerLogosManager::ShowGameOver);
}

void AnswerLogosManager::Awake() { ClaimSingleInstance(this, instance, false); }

GameLogosManager* AnswerLogosManager::Question() const {
    if (GameLogosManager* q = GameLogosManager_.get()) return q;
    return GameLogosManager::instance.get();
}

void AnswerLogosManager::BlockQuestion() {
    if (GameLogosManager* q = Question()) q->CanvasBlock();
}

void AnswerLogosManager::AfterBlock() {
    if (GameLogosManager* q = Question()) q->PausedLogosTimer();
}

// Undoes the offset, turn and scale that the question's SetTransform applied, so the logo is shown
// plain with the reply.
void AnswerLogosManager::RemoveMask() {
    if (Image* logo = logoImage.get()) {
        RectTransform& r = logo->gameObject()->rect();
        r.SetLocalPosition({0, 0, 0});
        r.localEulerAngles = {0, 0, 0};
        r.localScale = {1, 1, 1};
    }
    if (Image* window = mask.get()) window->SetSprite(kSquareWindow);
}

// With kQuestions at 8, a right answer on question 3 starts the next one and returns false, while
// on question 8 it stops the countdown and returns true. A wrong answer closes the level at any
// question, and so does a right one when no controller is found.
bool AnswerLogosManager::Closes(bool right) {
    GameLogosManager* q = Question();
    if (!right) return true;
    if (Params::currentLogosQuestion != GameLogosManager::kQuestions && q) {
        q->NextLogosQuestion();
        return false;
    }
    if (q) q->StopLogosTimer();
    return true;
}

// Each ending passes through here, right, wrong or timed out, so the next level counts from
// question 1.
void AnswerLogosManager::BeforeGameOver() { Params::currentLogosQuestion = 1; }

void AnswerLogosManager::ShowGameOver() { EndUnanswered(); }

void AnswerLogosManager::NextQuestion() {
    // The right slot changes from question to question, so all four labels are put back to white
    // and unmarked.
    for (const Ref<Text>* t : {&answer_1, &answer_2, &answer_3, &answer_4})
        if (Text* text = t->get()) {
            text->color = Color{1, 1, 1, 1};
            UnmarkText(text);
        }
    TakeAnswersAgain();
    if (GameOver* g = go.get()) g->AnswerReleased();
}

}  // namespace vorna
