// The duel opponent's answer: 2 to 4 s into the countdown, right with odds that shrink as
// the player wins more duels, scored with the countdown's value at that moment.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class PvPAnswerManager;
class Timer;

class PvPBotManager : public Component {
    VORNA_COMPONENT(PvPBotManager)
public:
    // Scene fields "PvPAnswerManager" and "Timer".
    Ref<PvPAnswerManager> answerManager;
    Ref<Timer> timerRef;
    Ref<Text> botScoresText;
    Ref<Image> progressBarBotBg, progressBotBar;
    Color redColor{0.91f, 0.3f, 0.24f, 1}, greenColor{0.18f, 0.8f, 0.44f, 1};
    int botChance = 0;

    void BotChooseAnswer();
    void BotAnswer();

private:
    SequenceHandle fill_ = 0;
};

}  // namespace vorna
