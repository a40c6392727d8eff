// The comparison quiz's answer: the player taps a car, both values count up, the winner
// is marked and the game-over screen follows.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class GameOver;

class AnswerManager : public Component {
    VORNA_COMPONENT(AnswerManager)
public:
    static inline Ref<AnswerManager> instance;

    Ref<GameOver> go;
    Ref<GameObject> hp_1_obj, hp_2_obj;
    Ref<Text> hp_1, hp_2;
    int number1 = 0, number2 = 0;
    Ref<Animator> frameAnim_1, frameAnim_2;
    Ref<Animator> canvasAnim;
    Ref<Animator> hp_1_Amin, hp_2_Amin;
    Ref<GameObject> fx_hp_1, fx_hp_2;
    Ref<Animator> plashkaAnim;
    Ref<Text> plashkaText;
    bool isWinner_1 = false, isWinner_2 = false;

    void Awake() override;
    void ChooseCar_1() { Choose(1); }
    void ChooseCar_2() { Choose(2); }
    Sequence HpCounter_1();
    Sequence HpCounter_2();
    Sequence HideHp(float time);
    Sequence GameOverSequence();
    void RestoreAnimations();

private:
    void Choose(int car);
    Sequence Count(int car);
};

}  // namespace vorna
