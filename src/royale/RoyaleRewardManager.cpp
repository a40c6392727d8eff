#include "royale/RoyaleRewardManager.h"

#include "state/Params.h"

namespace vorna {

VORNA_REGISTER(RoyaleRewardManager, PvPRewardManager) {}

// Opponent 4 comes back in round 15 and is the last to go.
std::string RoyaleRewardManager::RematchName() const { return Params::royale_4_BotName; }

}  // namespace vorna
