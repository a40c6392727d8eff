/*
 * Runs the screen after a won duel: Start hides the rematch offer, MaybeOffer waits a second and
 * shows it when the random number is 0, and RemachYes closes the screen and restarts the duel.
 */
#include "duel/PvPRewardManager.h"

#include "duel/PvPResulManager.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(PvPRewardManager, Component) {
    t.Field("rewardScreen", &PvPRewardManager::rewardScreen)
        .Field("remachToMe", &PvPRewardManager::remachToMe)
        .Field("botNameRematch", &PvPRewardManager::botNameRematch);
    t.Op("RemachYes", &PvPRewardManager::RemachYes);
}

void PvPRewardManager::Start() {
    Show(remachToMe, false);
    StartSequence(MaybeOffer());
}

Sequence PvPRewardManager::MaybeOffer() {
    co_await Wait(kOfferDelay);
    if (Random::Range(0, 2) != 0) co_return;
    SetText(botNameRematch, RematchName() + " " + Localization::Get("wants a rematch"));
    Show(remachToMe, true);
}

// Virtual, so a derived screen can name another opponent while MaybeOffer stays the same.
std::string PvPRewardManager::RematchName() const { return Params::pvpBotName; }

void PvPRewardManager::RemachYes() {
    Show(rewardScreen, false);
    ReloadDuel();
}

}  // namespace vorna
