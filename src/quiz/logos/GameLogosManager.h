// The logos quiz's question: one disguised logo and four brand names, eight questions a
// level against one shared countdown.
#pragma once

#include "engine/ui/Image.h"
#include "quiz/four/FourAnswerQuestion.h"

namespace vorna {

class AnswerLogosManager;
class ReportManager;

class GameLogosManager : public FourAnswerQuestion {
    VORNA_COMPONENT(GameLogosManager)
public:
    static inline Ref<GameLogosManager> instance;
    static constexpr int kQuestions = 8;
    static constexpr float kCountdown = 16;

    Ref<AnswerLogosManager> AnswerLogosManager_;
    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int min = 1, max = 0;
    Ref<Image> logoImage;
    Ref<Text> logoName_1, logoName_2, logoName_3, logoName_4;
    Ref<Text> questionCount;
    Ref<Image> mask;
    Ref<Image> progressBar;
    // A player reporting a question loses no time: the countdown holds while it is open.
    Ref<ReportManager> report;
    bool paused = false, running = false;
    float pos = 0, rot = 0, scale = 1;
    // Seconds of answering time left for the level.
    float timeLeft = kCountdown;
    SequenceHandle countdownHandle = 0;

    GameLogosManager();
    void Awake() override;
    void Start() override { PrepareLogosLevel(); }
    bool PrepareQuestion() override { return PrepareLogosLevel(); }
    bool PrepareLogosLevel();

    void PausedLogosTimer() { paused = true; }
    void ResumeLogosTimer();
    void StopLogosTimer();
    // The countdown holds while the game is in the background.
    void OnApplicationPause(bool appPaused) override;
    // The wait between a right answer and the next question of the level.
    void NextLogosQuestion();

    // The disguise of a level: offset, turn and size, and whether the level uses mask_2.
    struct Disguise {
        float pos, rot, scale;
        bool maskWindow;
    };
    static Disguise DrawDisguise(int level);

private:
    bool pausedBeforeBackground_ = false;
    bool inBackground_ = false;
    void SetTransform();
    void StartLogosTimer();
    Sequence LogosTimer();
    Sequence ToNextQuestion();
};

}  // namespace vorna
