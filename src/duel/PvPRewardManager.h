// The reward screen after a won duel; now and then the beaten opponent asks for a rematch.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class PvPRewardManager : public Component {
    VORNA_COMPONENT(PvPRewardManager)
public:
    Ref<GameObject> rewardScreen;
    Ref<GameObject> remachToMe;
    Ref<Text> botNameRematch;

    static constexpr float kOfferDelay = 1;

    void Start() override;
    void RemachYes();

protected:
    // Who asks for the rematch.
    virtual std::string RematchName() const;

private:
    Sequence MaybeOffer();
};

}  // namespace vorna
