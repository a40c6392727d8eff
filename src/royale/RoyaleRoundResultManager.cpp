/*
 * Shows how a round ended for the six players and grows the prize pool. SetPlayerStatus writes the
 * opponents' planned statuses both to the rows and to the shared fields from which the final place
 * is counted, while SetOwnStatus handles only the player's row. The growth runs as a timed
 * sequence on the shared pool value, and OnDisable completes it if the screen closes early.
 */
#include "royale/RoyaleRoundResultManager.h"

#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "engine/locale/Localization.h"
#include "royale/RoyaleController.h"
#include "royale/RoyaleRules.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(RoyaleRoundResultManager, Component) {
    t.Field("RoyaleController", &RoyaleRoundResultManager::controller)
        .Field("roundCount", &RoyaleRoundResultManager::roundCount)
        .Field("coinsFly", &RoyaleRoundResultManager::coinsFly)
        .Field("poolPrize", &RoyaleRoundResultManager::poolPrize)
        .Field("passedColor", &RoyaleRoundResultManager::passedColor)
        .Field("reviveColor", &RoyaleRoundResultManager::reviveColor)
        .Field("leaveColor", &RoyaleRoundResultManager::leaveColor)
        .Field("player_1_status", &RoyaleRoundResultManager::player_1_status)
        .Field("player_2_status", &RoyaleRoundResultManager::player_2_status)
        .Field("player_3_status", &RoyaleRoundResultManager::player_3_status)
        .Field("player_4_status", &RoyaleRoundResultManager::player_4_status)
        .Field("player_5_status", &RoyaleRoundResultManager::player_5_status)
        .Field("player_6_status", &RoyaleRoundResultManager::player_6_status)
        .Field("player_1_name", &RoyaleRoundResultManager::player_1_name)
        .Field("player_2_name", &RoyaleRoundResultManager::player_2_name)
        .Field("player_3_name", &RoyaleRoundResultManager::player_3_name)
        .Field("player_4_name", &RoyaleRoundResultManager::player_4_name)
        .Field("player_5_name", &RoyaleRoundResultManager::player_5_name)
        .Field("player_6_name", &RoyaleRoundResultManager::player_6_name)
        .Field("player_1_flag", &RoyaleRoundResultManager::player_1_flag)
        .Field("player_2_flag", &RoyaleRoundResultManager::player_2_flag)
        .Field("player_3_flag", &RoyaleRoundResultManager::player_3_flag)
        .Field("player_4_flag", &RoyaleRoundResultManager::player_4_flag)
        .Field("player_5_flag", &RoyaleRoundResultManager::player_5_flag)
        .Field("player_6_flag", &RoyaleRoundResultManager::player_6_flag);
    t.Op("SetPlayerStatus", &RoyaleRoundResultManager::SetPlayerStatus)
        .Op("GrowPoolPrize", &RoyaleRoundResultManager::GrowPoolPrize);
}

void RoyaleRoundResultManager::Start() { FillRows(); }

void RoyaleRoundResultManager::FillRows() {
    // SetPlayerStatus may come before Start, so both call this and the first call does the work.
    // The opponents must already be drawn by then, as the names and flags are not read again.
    if (filled_) return;
    filled_ = true;
    if (Image* f = player_1_flag.get()) f->SetSprite(PvPQuestionManager::PlayerFlagPath());
    SetText(player_1_name, DuelPlayerName());
    const Ref<Text>* names[] = {&player_2_name, &player_3_name, &player_4_name, &player_5_name, &player_6_name};
    const Ref<Image>* flags[] = {&player_2_flag, &player_3_flag, &player_4_flag, &player_5_flag, &player_6_flag};
    const auto botNames = royale::BotNameFields();
    const auto botFlags = royale::BotFlagFields();
    for (std::size_t i = 0; i < royale::kOpponents; ++i) {
        SetText(*names[i], *botNames[i]);
        // Only the opponent's number is shared, so the controller has to turn it into a sprite.
        // Without the controller the flag keeps its present sprite.
        if (Image* f = flags[i]->get(); f && controller) f->sprite = controller->FlagOf(*botFlags[i]);
    }
}

void RoyaleRoundResultManager::SetPlayerStatus() {
    FillRows();
    const int round = Params::currentRoyaleRound;
    SetText(roundCount, "ROUND " + std::to_string(round));
    if (royale::PoolGrows(round)) GrowPoolPrize();
    const auto plan = royale::PlannedStatuses(round);
    // Rounds 1 to 4 and 12 have no plan of their own, so rows and fields keep what they had: round
    // 12 still shows the statuses of round 11.
    if (!plan) return;
    const Ref<Text>* rows[] = {&player_2_status, &player_3_status, &player_4_status, &player_5_status,
                               &player_6_status};
    const auto fields = royale::StatusFields();
    for (std::size_t i = 0; i < royale::kOpponents; ++i) {
        // The field is set before the row is looked up, so a missing text does not lose the status
        // that the final place depends on.
        const royale::Status s = (*plan)[i];
        *fields[i] = s;
        Text* row = rows[i]->get();
        if (!row) continue;
        row->text = s == royale::kPassed ? status_passed : s == royale::kRevive ? status_revive : status_leave;
        row->color = s == royale::kPassed ? passedColor : s == royale::kRevive ? reviveColor : leaveColor;
    }
}

void RoyaleRoundResultManager::SetOwnStatus(bool right, int livesLeft) {
    Text* row = player_1_status.get();
    if (!row) return;
    // Lives are tested first, so a player with none left is shown as out whatever the answer was.
    // A miss with lives to spare borrows the revive colour.
    if (livesLeft <= 0) {
        row->text = status_leave;
        row->color = leaveColor;
    } else if (right) {
        row->text = status_passed;
        row->color = passedColor;
    } else {
        row->text = Localization::Get("LIVES LEFT") + " " + std::to_string(livesLeft);
        row->color = reviveColor;
    }
}

void RoyaleRoundResultManager::GrowPoolPrize() {
    // A second call while growing adds its own 50 on top.
    if (grow_)
        growTarget_ += royale::kPoolGrowth;
    else
        growTarget_ = Params::royalePoolPrize + royale::kPoolGrowth;
    // One sequence serves all calls. If the pool is 300 the target is 350; a second call when it
    // has reached 320 moves the target to 400, and the running loop goes on to it.
    if (!grow_) grow_ = StartSequence(Grow());
}

Sequence RoyaleRoundResultManager::Grow() {
    co_await Wait(kGrowDelay);
    Show(coinsFly, true);
    // The target is read again on each pass, which is how a later call extends the count. One coin
    // per 0.01 s makes 50 coins last at least half a second, after the 1.5 s delay.
    while (Params::royalePoolPrize < growTarget_) {
        ++Params::royalePoolPrize;
        SetText(poolPrize, std::to_string(Params::royalePoolPrize));
        co_await Wait(kCoinStep);
    }
    // A zero handle means no growth is running: OnDisable then leaves the pool alone, and the next
    // call sets its target from the current pool.
    grow_ = 0;
    Show(coinsFly, false);
}

void RoyaleRoundResultManager::OnDisable() {
    // The screen closing mid-growth still leaves the whole 50 in the pool.
    if (!grow_) return;
    // The sequence is stopped before the pool jumps to the target. If it was still in its opening
    // delay, the whole growth is added here at once.
    StopSequence(grow_);
    grow_ = 0;
    if (Params::royalePoolPrize < growTarget_) Params::royalePoolPrize = growTarget_;
    SetText(poolPrize, std::to_string(Params::royalePoolPrize));
}

}  // namespace vorna
