// The royale's question builder: the duel's question kinds, draws and layouts, asked by
// the royale's round plan, with its own right slot and labels.
#pragma once

#include "duel/PvPQuestionManager.h"

namespace vorna {

class RoyaleQuestionManager : public PvPQuestionManager {
    VORNA_COMPONENT(RoyaleQuestionManager)
public:
    static inline Ref<RoyaleQuestionManager> instance;

    void Awake() override;

    // Rounds by kind: 1 name, 2 mask, 4 model, 5 year, 6 power.
    void StartQuestion_1() { Ask(1); }
    void StartQuestion_2() { Ask(2); }
    void StartQuestion_4() { Ask(4); }
    void StartQuestion_5() { Ask(5); }
    void StartQuestion_6() { Ask(6); }
    // The question the plan gives the current round.
    void StartRound();

protected:
    void RecordCorrectSlot(int slot) override;
    std::string ModelCover() const override;

private:
    void Ask(int kind);
};

}  // namespace vorna
