// The power quiz: one car, a slider for its power and a confirm control; the answer is right
// within 50 hp either side (25 in the hardcore entry) and the true power is marked on the scale.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "quiz/four/InputBlock.h"

namespace vorna {

class GameOver;
struct CsvHpRow;

class GameHpManager : public Component {
    VORNA_COMPONENT(GameHpManager)
public:
    static inline Ref<GameHpManager> instance;

    Ref<Slider> slider;
    Ref<Text> sliderText, textA, textB;
    Ref<Image> Car_1;
    Ref<Text> carName, carYear;
    int carHP = 0;
    int index1 = 0;
    int min = 1, max = 0;
    int answerMin = 0, answerMax = 0;
    Ref<Animator> canvasAnim;
    Ref<GameObject> btnDone;
    Ref<GameObject> correctObj, commonMark, hardcoreMark;
    Ref<Text> correctText;
    Ref<Image> correctPanel, currentPanel, knob;
    Color redColor_1{0.91f, 0.3f, 0.24f, 1}, redColor_2{0.75f, 0.15f, 0.1f, 1};
    float posX = 0;
    Ref<Animator> plashkaAnim;
    Ref<Text> plashkaText;
    Ref<Text> levelCount;
    Ref<GameObject> levelCountObj;
    Ref<GameObject> allowed_50, allowed_25;
    Ref<GameObject> fxCorrectAnswer, fxWrongAnswer;
    Ref<Canvas> canvasUI;
    Ref<GameOver> go;
    Ref<Text> bigCaption;
    // Shown from the answer on; the scene's back key does nothing while it is.

    GameHpManager();
    void Awake() override;
    void Start() override;
    void Update() override;

    bool PrepareQuestion();
    void Answer();
    void RestoreAnimations(float time);
    void TransitiontoNextQuestion(float time);
    void LoadLevels();
    void ReportMistake();

    // Both bounds count as right.
    static bool WithinTolerance(float value, int hp, bool hardcore);
    // Where the true power sits on the scale: 450 hp at the centre, 1.4 hp per unit.
    static float MarkerX(int hp) { return (static_cast<float>(hp) - 450.0f) / 1.4f; }
    bool questionHeld() const { return block_.held(); }

private:
    bool Askable(const CsvHpRow& row) const;
    void Ask(const CsvHpRow& row);
    Sequence Closing();
    Sequence NextQuestion(float time);
    InputBlock block_{0};
    bool answered_ = false;
};

}  // namespace vorna
