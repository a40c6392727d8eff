// The reward screen after a won royale, with the duel's rematch offer; the one asking is
// the last opponent to leave.
#pragma once

#include "duel/PvPRewardManager.h"

namespace vorna {

class RoyaleRewardManager : public PvPRewardManager {
    VORNA_COMPONENT(RoyaleRewardManager)

protected:
    std::string RematchName() const override;
};

}  // namespace vorna
