// The duel's question builder: round n asks kind n (name, brand, mask, model, year,
// power), fills the game screen and the four answer slots, records the right slot, keeps
// the answers shut for the first 5 s and starts the countdown and the bot.
#pragma once

#include <string>

#include "duel/DuelRules.h"
#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class Timer;
class PvPBotManager;
class PvPController;

class PvPQuestionManager : public Component {
    VORNA_COMPONENT(PvPQuestionManager)
public:
    static inline Ref<PvPQuestionManager> instance;

    // Scene fields "Timer", "PvPBotManager" and "PvPController".
    Ref<Timer> timerRef;
    Ref<PvPBotManager> botManager;
    Ref<PvPController> controller;
    int _min = 1;
    int _max = 0;
    int _carId = 0, _carHp = 0, _carYear = 0;
    std::string _carName;
    Ref<Text> questionText, roundText;
    Ref<GameObject> bonusText;
    Ref<Image> CarImage;
    Ref<Text> carName;
    Ref<GameObject> carNameObj;
    Ref<Canvas> canvasUI;
    Ref<Text> answer_1, answer_2, answer_3, answer_4;
    Ref<Text> year_1, year_2, year_3, year_4;
    Ref<Image> plashka_1, plashka_2, plashka_3, plashka_4;
    int _hp1 = 0, _hp2 = 0, _hp3 = 0, _hp4 = 0;
    int _year1 = 0, _year2 = 0, _year3 = 0, _year4 = 0;
    int max = 0;
    int nameIndex1 = 0, nameIndex2 = 0, nameIndex3 = 0, nameIndex4 = 0;
    Ref<Text> playerName, botName;
    Ref<Image> playerFlag, botFlag;
    Ref<Image> mask;
    int x1 = 0, x2 = 0, x3 = 0, x4 = 0;
    Ref<Animator> gameScreenAnim;
    // Size of the numbers in the last two rounds, tuned with the scene's layout.
    int numberFontSize = 28;

    static constexpr float kTimerDelay = 4.5f;
    static constexpr float kAnswerBlock = 5.0f;
    static constexpr const char* kBrands[] = {"AUDI", "BMW", "MERCEDES", "PORSCHE", "USA"};

    PvPQuestionManager();
    void Awake() override;

    void StartQuestion_1();
    void StartQuestion_2();
    void StartQuestion_3();
    void StartQuestion_4();
    void StartQuestion_5();
    void StartQuestion_6();
    void StartQuestion(int round);
    void StartTimer();
    void CanvasBlock();
    void CanvasUnBlock();
    void ShowAnswers();
    void PrepareNameQuestion();
    void PrepareBrandQuestion();
    void PrepareMaskQuestion();
    void PrepareModelQuestion();
    void PrepareYearQuestion();
    void PrepareHpQuestion();
    void GetRandomNameIndexEasy();
    void GetBrandIndex();
    void GetCar();
    void SetYears();
    void SetHp();

    // The player's flag: "images/flags/" + the stored country, else the world flag.
    static std::string PlayerFlagPath();

protected:
    // Where the right slot goes and which cover hides a model question: the royale keeps
    // its own right slot and never uses the harder cover.
    virtual void RecordCorrectSlot(int slot);
    virtual std::string ModelCover() const;
    // The question phrase of a kind (1 name, 2 brand, 3 mask, 4 model, 5 year, 6 power).
    static std::string QuestionPhrase(int kind);
    // Builds the question of a kind, without the labels around it.
    void Build(int kind);

private:
    void ShowCarsBySlot(const duel::Arrangement& a, bool modelNames);
    void ShowNumbersBySlot(const duel::Arrangement& a);
    Sequence UnblockLater();
    SequenceHandle unblock_ = 0;
    // The slots as the scene laid them out for car names, put back after a number
    // question (the royale asks names again after years).
    void SaveSlotLook();
    void RestoreSlotLook();
    bool lookSaved_ = false;
    std::array<Color, 4> backColors_{}, captionColors_{};
    std::array<int, 4> captionSizes_{};
};

}  // namespace vorna
