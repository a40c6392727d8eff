/*
 * Takes a royale match from the connection check to the ways out. Start clears what an earlier
 * match left in Params and starts the probe, whose answer opens the entry screen. From BuyAccess
 * on, each step schedules the next screen with a delayed call, down to ShowGameScreen, which asks
 * the first question. The opponents drawn on the way, the pool and the round number are kept in
 * shared state outside the controller, where the round result screen reads them.
 */
#include "royale/RoyaleController.h"

#include <algorithm>

#include "duel/Opponents.h"
#include "duel/PvPController.h"
#include "duel/PvPQuestionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "royale/RoyaleQuestionManager.h"
#include "royale/RoyaleRules.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(RoyaleController, Component) {
    t.Field("RoyaleQuestionManager", &RoyaleController::questionManager)
        .Field("botNames", &RoyaleController::botNames)
        .Field("botFlags", &RoyaleController::botFlags)
        .Field("payScreen", &RoyaleController::payScreen)
        .Field("loadingScreen", &RoyaleController::loadingScreen)
        .Field("bankScreen", &RoyaleController::bankScreen)
        .Field("playerScreen", &RoyaleController::playerScreen)
        .Field("gameScreen", &RoyaleController::gameScreen)
        .Field("resultScreen", &RoyaleController::resultScreen)
        .Field("player_1_text", &RoyaleController::player_1_text)
        .Field("player_2_text", &RoyaleController::player_2_text)
        .Field("player_3_text", &RoyaleController::player_3_text)
        .Field("player_4_text", &RoyaleController::player_4_text)
        .Field("player_5_text", &RoyaleController::player_5_text)
        .Field("player_6_text", &RoyaleController::player_6_text)
        .Field("player_1_flag", &RoyaleController::player_1_flag)
        .Field("player_2_flag", &RoyaleController::player_2_flag)
        .Field("player_3_flag", &RoyaleController::player_3_flag)
        .Field("player_4_flag", &RoyaleController::player_4_flag)
        .Field("player_5_flag", &RoyaleController::player_5_flag)
        .Field("player_6_flag", &RoyaleController::player_6_flag)
        .Field("noInternet", &RoyaleController::noInternet)
        .Field("opponents", &RoyaleController::opponents)
        .Field("bankPool", &RoyaleController::bankPool)
        .Field("hud", &RoyaleController::hud);
    t.Op("BuyAccess", &RoyaleController::BuyAccess)
        .Op("ShowPayScreen", &RoyaleController::ShowPayScreen)
        .Op("ShowLoadingScreen", &RoyaleController::ShowLoadingScreen)
        .Op("ShowPlayersScreen", &RoyaleController::ShowPlayersScreen)
        .Op("ShowBankScreen", &RoyaleController::ShowBankScreen)
        .Op("ShowGameScreen", &RoyaleController::ShowGameScreen)
        .Op("ShowResultScreen", &RoyaleController::ShowResultScreen)
        .Op("BackToMainMenu", &RoyaleController::BackToMainMenu)
        .Op("Back", &RoyaleController::Back);
}

void RoyaleController::Awake() {
    ClaimSingleInstance(this, instance, false);
    duel::LoadOpponents(opponents, botNames, botFlags);
}

void RoyaleController::Start() {
    // A match left half-way must not carry its round, statuses or answers into this one.
    Params::playerAnswered = Params::pvpBotAnswered = false;
    Params::pvpPlayerScore = Params::pvpBotScore = 0;
    Params::currentRoyaleRound = 1;
    // Place() counts every status but kLeave as a player still in, so a kLeave left from an
    // earlier match would improve the player's place. The plan sets nothing before round 5; until
    // then these kNone values are counted, five still in, which makes place 6.
    for (int* s : royale::StatusFields()) *s = royale::kNone;
    Show(noInternet, false);
    // The callback holds a Ref instead of a bare pointer and tests it, so an answer that comes
    // once the controller is gone does nothing.
    Ref<RoyaleController> self(this);
    probe_ = duel::StartProbe([self](bool online, const std::string& why) {
        if (RoyaleController* c = self.get()) c->OnProbe(online, why);
    });
}

void RoyaleController::OnDestroy() {
    if (probe_) WebRequest::Cancel(probe_);
    probe_ = 0;
}

void RoyaleController::OnProbe(bool online, const std::string& why) {
    // The request is over, so OnDestroy has nothing left to cancel. The entry screen then opens
    // with or without a connection; being offline only adds the notice.
    probe_ = 0;
    ShowPayScreen();
    if (online) return;
    Log::Warning("Royale: no connection (" + why + ")");
    Show(noInternet, true);
}

void RoyaleController::ShowPayScreen() { Show(payScreen, true); }

void RoyaleController::BuyAccess() {
    // The entry is free; a balance in debt keeps the player out. One entry per match.
    if (entered_ || PlayerStats::money < 0) return;
    // Set before the delayed call, so a second press within the 0.2 s cannot start a second chain
    // of screens. Nothing in this class clears it.
    entered_ = true;
    AudioManager::PlayIfLive("Purchase");
    // Nothing is deducted: the balance is stored as it stands. A balance of 0 gets this far, -1
    // does not.
    Prefs::SetInt(keys::Money, PlayerStats::money);
    Show(payScreen, false);
    Invoke([this] { ShowLoadingScreen(); }, kEnterDelay);
}

void RoyaleController::ShowLoadingScreen() {
    Show(loadingScreen, true);
    Invoke([this] { ShowPlayersScreen(); }, kLoadingSeconds);
}

void RoyaleController::ShowPlayersScreen() {
    Show(loadingScreen, false);
    Show(playerScreen, true);
    Invoke([this] { ShowBankScreen(); }, kPlayersSeconds);
    const int count = static_cast<int>(botNames.size());
    // Five consecutive entries; a shorter list than the scene promises still gives names.
    const int range = std::max(1, std::min(royale::kFirstOpponentRange, count - royale::kOpponents + 1));
    // With 8 names the range is at most 8 - 5 + 1 = 4, and a start at 3 ends on the last entry, 7.
    // With 3 names the sum gives -1, which is raised to 1.
    const int a = Random::Range(0, range);
    SetText(player_1_text, DuelPlayerName());
    if (Image* f = player_1_flag.get()) f->SetSprite(PvPQuestionManager::PlayerFlagPath());
    const Ref<Text>* texts[] = {&player_2_text, &player_3_text, &player_4_text, &player_5_text, &player_6_text};
    const Ref<Image>* flags[] = {&player_2_flag, &player_3_flag, &player_4_flag, &player_5_flag, &player_6_flag};
    const auto names = royale::BotNameFields();
    const auto flagNumbers = royale::BotFlagFields();
    for (std::size_t i = 0; i < royale::kOpponents; ++i) {
        const int n = a + static_cast<int>(i);
        // Past the end of a short list the name is empty, but the number n is still stored and
        // still passed to FlagOf.
        const std::string name = n < count ? botNames[static_cast<std::size_t>(n)] : std::string();
        SetText(*texts[i], name);
        *names[i] = name;
        *flagNumbers[i] = n;
        if (Image* f = flags[i]->get()) f->sprite = FlagOf(n);
    }
}

void RoyaleController::ShowBankScreen() {
    Show(bankScreen, true);
    // The pool starts afresh here for each match, because the round results later grow this same
    // value.
    Params::royalePoolPrize = royale::kStartPool;
    SetText(bankPool, std::to_string(Params::royalePoolPrize));
    Invoke([this] { ShowGameScreen(); }, kBankSeconds);
}

void RoyaleController::ShowGameScreen() {
    // Both screens close here, since the bank screen opened without closing the players' screen.
    Show(playerScreen, false);
    Show(bankScreen, false);
    Show(gameScreen, true);
    // Set before the question is asked, since the question's label prints this number. Kind 1 is
    // also what the plan gives round 1.
    Params::currentRoyaleRound = 1;
    if (RoyaleQuestionManager* q = questionManager.get()) q->StartQuestion_1();
}

void RoyaleController::ShowResultScreen() {
    Show(gameScreen, false);
    Show(hud, false);
    Show(resultScreen, true);
}

Sprite RoyaleController::FlagOf(int i) const { return duel::FlagAt(botFlags, i); }

void RoyaleController::BackToMainMenu() {
    ForgetDuel();
    if (AppodealManager* ads = AppodealManager::Live()) ads->ShowInterstitial();
    // With no fuel left the way home leads to the timer scene. Back() makes neither this test nor
    // the call for an ad.
    TheWorld().RequestLoad(Params::fuelCount != 0 ? "Main_menu" : "Timer");
}

void RoyaleController::Back() {
    // Nothing is owed on the way out: the prize is paid the moment it is won.
    ForgetDuel();
    TheWorld().RequestLoad("Main_menu");
}

}  // namespace vorna
