// The comparison quiz's question: draws two cars of the mode being played (power, lap time
// or acceleration), shows them and blocks input while they come in.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class GameManager : public Component {
    VORNA_COMPONENT(GameManager)
public:
    static inline Ref<GameManager> instance;

    int index1 = 0, index2 = 0;
    Ref<Canvas> canvasUI;
    Ref<Image> Slide_1, Slide_2;
    Ref<Text> car_name_1, car_name_2;
    Ref<Text> year_1, year_2;
    Ref<Text> hp1, hp2;
    Ref<Text> subtext1, subtext2;
    Ref<Text> questionText;
    Ref<Text> levelCount;
    Ref<Text> bigCaption;
    Ref<Animator> canvasAnim;
    Ref<GameObject> fx_sparks, fx_point;
    Ref<GameObject> fx_trail;
    int min = 1;
    int max_1 = 0, max_2 = 0, max_4 = 0;

    GameManager();
    void Awake() override;
    void Start() override;

    void PrepareLevel_1();
    void PrepareLevel_2();
    void PrepareLevel_4();
    void SetIndex();
    void CheckDifficult();
    void ShowSlides();
    void CanvasBlock();
    void CanvasUnBlock();
    void NextQestion(float time);
    void LoadLevels();

    // A question is on screen and can be answered; false after the draw gave up.
    bool questionReady() const { return ready_; }

    // Draws per question before giving up on data that cannot yield a pair.
    static constexpr int kMaxDraws = 10000;

private:
    void PrepareLevel(int mode);
    bool DrawNormal(int mode);
    bool DrawHardcore(int mode);
    bool ShowPair(int mode);
    Sequence NextQuestionSequence(float time);
    void GiveUp();

    bool ready_ = false;
};

}  // namespace vorna
