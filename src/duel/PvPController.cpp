/*
 * Takes a duel from the connection probe through the search and opponent screens to round 1, and
 * later shows the result and leaves the scene. The steps up to round 1 call or schedule one
 * another: Start, OnProbe, ShowPlayersScreen, ShowGameScreen. Params carries the scores and the
 * opponent to the other components, while Prefs keeps the opponent's number and level until
 * ForgetDuel deletes them. SettleMatch reads the scores, so it has to run before ForgetDuel zeroes
 * them.
 */
#include "duel/PvPController.h"

#include "duel/DuelRules.h"
#include "duel/Opponents.h"
#include "duel/PvPAnswerManager.h"
#include "duel/PvPQuestionManager.h"
#include "economy/SavedWait.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
std::string LevelLine(const std::string& level) { return Localization::Get("LEVEL") + " " + level; }
}  // namespace

VORNA_REGISTER(PvPController, Component) {
    t.Field("PvPQuestionManager", &PvPController::questionManager)
        .Field("botNames", &PvPController::botNames)
        .Field("botFlags", &PvPController::botFlags)
        .Field("loadingScreen", &PvPController::loadingScreen)
        .Field("playerScreen", &PvPController::playerScreen)
        .Field("gameScreen", &PvPController::gameScreen)
        .Field("resultScreen", &PvPController::resultScreen)
        .Field("player_1_text", &PvPController::player_1_text)
        .Field("player_2_text", &PvPController::player_2_text)
        .Field("player_1_level", &PvPController::player_1_level)
        .Field("player_2_level", &PvPController::player_2_level)
        .Field("playerFlag", &PvPController::playerFlag)
        .Field("botFlag", &PvPController::botFlag)
        .Field("noInternet", &PvPController::noInternet)
        .Field("opponents", &PvPController::opponents)
        .Field("hud", &PvPController::hud)
        .Field("PvPAnswerManager", &PvPController::answerManager);
    t.Op("ShowLoadingScreen", &PvPController::ShowLoadingScreen)
        .Op("ShowPlayersScreen", &PvPController::ShowPlayersScreen)
        .Op("ShowGameScreen", &PvPController::ShowGameScreen)
        .Op("ShowResultScreen", &PvPController::ShowResultScreen)
        .Op("BackToMainMenu", &PvPController::BackToMainMenu)
        .Op("Back", &PvPController::Back);
}

// With both keys gone, the next ChooseOpponent finds nothing stored and draws a new opponent.
void ForgetDuel() {
    Params::pvpBotScore = 0;
    Params::pvpPlayerScore = 0;
    Prefs::DeleteKey(keys::PvPBotId);
    Prefs::DeleteKey(keys::PvPBotLevel);
}

std::string DuelPlayerName() {
    const std::string stored = Prefs::GetString(keys::PlayerName);
    return stored.empty() ? Localization::Get("YOU") : stored;
}

void PvPController::Awake() {
    ClaimSingleInstance(this, instance, false);
    LoadOpponents();
}

void PvPController::LoadOpponents() { duel::LoadOpponents(opponents, botNames, botFlags); }

void PvPController::Start() {
    // A duel left half-way must not carry its answers or scores into this one.
    Params::playerAnswered = Params::pvpBotAnswered = false;
    // The stored opponent is left alone here, so a duel cut off without ForgetDuel meets the same
    // one again.
    Params::pvpPlayerScore = Params::pvpBotScore = 0;
    Params::currentPvPRound = 0;
    settled_ = false;
    Show(noInternet, false);
    // The callback goes through a Ref and looks the component up when the answer comes, because it
    // may be gone by then.
    Ref<PvPController> self(this);
    probe_ = duel::StartProbe([self](bool online, const std::string& why) {
        if (PvPController* c = self.get()) c->OnProbe(online, why);
    });
}

void PvPController::OnDestroy() {
    if (probe_) WebRequest::Cancel(probe_);
    probe_ = 0;
}

void PvPController::OnProbe(bool online, const std::string& why) {
    // The request is over, so OnDestroy has nothing left to cancel and probing() turns false.
    probe_ = 0;
    ShowLoadingScreen();
    if (online) {
        Invoke([this] { ShowPlayersScreen(); }, kSearchSeconds);
        return;
    }
    // Offline, no next step is scheduled: the loading screen stays up together with the notice.
    Log::Warning("Duel: no connection (" + why + ")");
    Show(noInternet, true);
}

void PvPController::ShowLoadingScreen() { Show(loadingScreen, true); }

void PvPController::ChooseOpponent() {
    // A draw uses at most the first 200 names. A stored number is checked against the whole list
    // instead, so 250 stays valid when there are 300 names.
    const int count = static_cast<int>(std::min<std::size_t>(botNames.size(), kOpponents));
    const bool stored = Prefs::HasKey(keys::PvPBotId);
    index = stored ? Prefs::GetInt(keys::PvPBotId) : Random::Range(0, count);
    botLevel = stored ? Prefs::GetInt(keys::PvPBotLevel) : 0;
    if (index < 0 || index >= static_cast<int>(botNames.size())) {  // a stored number this build has no name for
        index = Random::Range(0, count);
        // Zero makes the test below draw a level as well, so the replaced opponent's level does
        // not pass to the new one.
        botLevel = 0;
    }
    if (!stored || botLevel <= 0) {
        const auto [from, to] = duel::OpponentLevelRange(Params::levelCount);
        botLevel = Random::Range(from, to);
    }
}

void PvPController::ShowPlayersScreen() {
    Show(loadingScreen, false);
    Show(playerScreen, true);
    Invoke([this] { ShowGameScreen(); }, kPlayersSeconds);
    SetText(player_1_text, DuelPlayerName());
    SetText(player_1_level, LevelLine(std::to_string(Params::levelCount)));
    ChooseOpponent();
    // An empty name list has no entry to read, so the opponent then gets an empty name.
    const std::string name = index < static_cast<int>(botNames.size()) ? botNames[static_cast<std::size_t>(index)] : "";
    SetText(player_2_text, name);
    Params::pvpBotName = name;
    SetText(player_2_level, LevelLine(std::to_string(botLevel)));
    Params::pvpBotLevel = std::to_string(botLevel);
    if (Image* f = playerFlag.get()) f->SetSprite(PvPQuestionManager::PlayerFlagPath());
    if (Image* f = botFlag.get()) f->sprite = FlagOf(index);
    // Only the number is passed on; StartQuestion turns it back into a sprite through FlagOf.
    Params::pvpBotFlag = index;
    // Written even when the values were just read back, as ChooseOpponent may have replaced an
    // unusable number or level.
    Prefs::SetInt(keys::PvPBotId, index);
    Prefs::SetInt(keys::PvPBotLevel, botLevel);
}

Sprite PvPController::FlagOf(int i) const { return duel::FlagAt(botFlags, i); }

void PvPController::ShowGameScreen() {
    Show(playerScreen, false);
    Show(gameScreen, true);
    if (PvPQuestionManager* q = questionManager.get()) q->StartQuestion_1();
}

void PvPController::ShowResultScreen() {
    Show(gameScreen, false);
    Show(hud, false);
    Show(resultScreen, true);
}

void PvPController::SettleMatch() {
    // The result can be reached by more than one way, and a second call must not pay or charge
    // again. Start clears the flag for a new duel.
    if (settled_) return;
    settled_ = true;
    const int p = Params::pvpPlayerScore, b = Params::pvpBotScore;
    // A score of 52 to 40 adds a won duel and the reward, 40 to 52 costs one fuel unless the Vip
    // key exists or no fuel is left, and 40 to 40 changes nothing.
    if (p > b) {
        Params::levelDuelCount = duel::SaturatingAdd(Params::levelDuelCount, 1);
        PlayerStats::money = duel::SaturatingAdd(PlayerStats::money, Params::duelModeReward);
        Prefs::SetInts({{keys::CurrentDuelLevel, Params::levelDuelCount}, {keys::Money, PlayerStats::money}});
        CallOnLive("PostToLeaderboard", "PostValueOnLeaderboardDuel", IntArg(Params::levelDuelCount));
    } else if (p < b && !Prefs::HasKey(keys::Vip) && Params::fuelCount > 0) {
        SavedWait::StoreFuel(Params::fuelCount - 1);
    }
}

void PvPController::BackToMainMenu() {
    ForgetDuel();
    if (AppodealManager* ads = AppodealManager::Live()) ads->ShowInterstitial();
    TheWorld().RequestLoad(Params::fuelCount != 0 ? "Main_menu" : "Timer");
}

void PvPController::Back() {
    // Leaving while the last round's result is on its way settles it first: a lost duel
    // still costs its fuel, a won one is still counted.
    if (PvPAnswerManager* a = answerManager.get(); a && a->resultPending()) {
        // Returns without loading a scene, so the duel scene stays in place for the result.
        a->FinishResultNow();
        return;
    }
    // A duel left at any other moment is dropped here without a call to SettleMatch.
    ForgetDuel();
    TheWorld().RequestLoad("Main_menu");
}

}  // namespace vorna
