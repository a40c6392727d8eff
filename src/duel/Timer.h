// The ten-second countdown of a duel or royale round. At zero it blocks the answers and
// closes the round; an answer stops it and its frozen value is that answer's time bonus.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class PvPAnswerManager;
class PvPQuestionManager;

class Timer : public Component {
    VORNA_COMPONENT(Timer)
public:
    Ref<Text> timer;
    Ref<PvPAnswerManager> answerManager;  // scene field "PvPAnswerManager"
    int time = 10;
    Ref<PvPQuestionManager> questionManager;  // scene field "PvPQuestionManager"
    SequenceHandle countdownHandle = 0;
    // What else runs at zero (the royale's controllers, which have no duel managers).
    ControlEvent onTimeUp;

    static constexpr int kSeconds = 10;

    void ResetTimer();
    void StartTimer();
    void StopTimer();
    bool running() const { return countdownHandle != 0; }

private:
    Sequence Countdown();
};

}  // namespace vorna
