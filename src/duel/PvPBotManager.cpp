/*
 * Plays the computer side of a duel round. BotChooseAnswer waits a random delay and then runs
 * BotAnswer, which draws whether the answer is right, adds points or marks a miss on the bar, and
 * moves the duel on if the player's answer is already in. The scores and the answered flags live
 * in Params, shared with the other duel components.
 */
#include "duel/PvPBotManager.h"

#include "duel/DuelRules.h"
#include "duel/ProgressBars.h"
#include "duel/PvPAnswerManager.h"
#include "duel/Timer.h"
#include "engine/core/Random.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"
#include "ui/Verdict.h"

namespace vorna {

VORNA_REGISTER(PvPBotManager, Component) {
    t.Field("PvPAnswerManager", &PvPBotManager::answerManager)
        .Field("Timer", &PvPBotManager::timerRef)
        .Field("botScoresText", &PvPBotManager::botScoresText)
        .Field("progressBarBotBg", &PvPBotManager::progressBarBotBg)
        .Field("progressBotBar", &PvPBotManager::progressBotBar)
        .Field("redColor", &PvPBotManager::redColor)
        .Field("greenColor", &PvPBotManager::greenColor);
    t.Op("BotChooseAnswer", &PvPBotManager::BotChooseAnswer).Op("BotAnswer", &PvPBotManager::BotAnswer);
}

void PvPBotManager::BotChooseAnswer() {
    // Whole seconds, never sooner than a person could answer.
    Invoke([this] { BotAnswer(); }, static_cast<float>(Random::Range(2, 5)));
}

void PvPBotManager::BotAnswer() {
    if (Params::pvpBotAnswered) return;  // one answer a round
    const int round = Params::currentPvPRound;
    // A range of 0 or less skips the draw, and botChance then keeps its value from before.
    if (const int range = duel::BotChanceRange(Params::levelDuelCount, round); range > 0)
        botChance = Random::Range(0, range);
    const int timeLeft = timerRef ? timerRef->time : 0;
    if (duel::BotIsRight(botChance)) {
        // With 7 seconds left, round 6 gives 2 * 7 + 20 = 34 points and an earlier round 15 to 17,
        // since the integer range leaves out its upper end.
        const int points = round == 6 ? 2 * timeLeft + 20 : Random::Range(8, 11) + timeLeft;
        Params::pvpBotScore = duel::SaturatingAdd(Params::pvpBotScore, points);
        SetText(botScoresText, std::to_string(Params::pvpBotScore));
        Params::pvpBotAnswered = true;
        // An earlier fill still running would go on driving the same bars towards the old score.
        if (fill_) StopSequence(fill_);
        fill_ = StartSequence(FillBars(progressBarBotBg, progressBotBar, Params::pvpBotScore));
    } else {
        Params::pvpBotAnswered = true;
        if (Image* bar = progressBotBar.get()) {
            bar->color = redColor;
            ShowMissOnBar(bar, true);
        }
    }
    if (Params::pvpBotAnswered && Params::playerAnswered)
        if (PvPAnswerManager* a = answerManager.get()) a->NextRound();
}

}  // namespace vorna
