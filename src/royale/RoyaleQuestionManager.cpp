/*
 * Asks the question for the current royale round by handing the duel's builder the matching duel
 * kind. StartRound looks the kind up in the round plan, the StartQuestion methods name it
 * directly, and both end in Ask, which sets the labels, builds the question and starts the
 * countdown after a delay.
 */
#include "royale/RoyaleQuestionManager.h"

#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "royale/RoyaleRules.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(RoyaleQuestionManager, PvPQuestionManager) {
    t.Op("StartQuestion_1", &RoyaleQuestionManager::StartQuestion_1)
        .Op("StartQuestion_2", &RoyaleQuestionManager::StartQuestion_2)
        .Op("StartQuestion_4", &RoyaleQuestionManager::StartQuestion_4)
        .Op("StartQuestion_5", &RoyaleQuestionManager::StartQuestion_5)
        .Op("StartQuestion_6", &RoyaleQuestionManager::StartQuestion_6)
        .Op("StartRound", &RoyaleQuestionManager::StartRound);
}

void RoyaleQuestionManager::Awake() { ClaimSingleInstance(this, instance, false); }

void RoyaleQuestionManager::RecordCorrectSlot(int slot) { Params::correctRoyaleAnswer = slot; }

std::string RoyaleQuestionManager::ModelCover() const { return "images/icons/mask-square"; }

void RoyaleQuestionManager::StartRound() {
    // The plan gives 0 for a round outside the match, and then nothing is asked.
    if (const int kind = royale::RoyaleKindOfRound(Params::currentRoyaleRound)) Ask(kind);
}

void RoyaleQuestionManager::Ask(int kind) {
    // Indexed by royale kind: round 4 has royale kind 2, which becomes duel kind 3 here. Royale
    // kind 3 has no question, so its 0 makes Ask return.
    static constexpr int kDuelKind[] = {0, 1, 3, 0, 4, 5, 6};
    if (kind < 1 || kind > 6 || kDuelKind[kind] == 0) return;
    const int duelKind = kDuelKind[kind];
    const bool bonus = kind == 6;
    Trigger(gameScreenAnim, "show");
    SetText(questionText, QuestionPhrase(duelKind));
    SetText(roundText, bonus ? Localization::Get("BONUS ROUND")
                             : Localization::Get("ROUND") + " " + std::to_string(Params::currentRoyaleRound));
    // Once shown the bonus mark stays for the rest of the match.
    if (bonus) Show(bonusText, true);
    // This holds the royale kind, neither the round number nor the duel kind.
    Params::currentPvPRound = kind;
    Show(carNameObj, kind >= 5);
    Build(duelKind);
    Invoke([this] { StartTimer(); }, kTimerDelay);
}

}  // namespace vorna
