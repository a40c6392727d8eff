// The models quiz's question: four photographs and the model name of one of them.
#pragma once

#include "engine/ui/Image.h"
#include "quiz/four/FourAnswerQuestion.h"

namespace vorna {

class GameModelsManager : public FourAnswerQuestion {
    VORNA_COMPONENT(GameModelsManager)
public:
    static inline Ref<GameModelsManager> instance;

    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int max = 0;
    Ref<Image> Car_1, Car_2, Car_3, Car_4;
    Ref<Text> model_name;

    GameModelsManager();
    void Awake() override;
    void Start() override;
    bool PrepareQuestion() override { return PrepareModelsLevel(); }
    bool PrepareModelsLevel();
};

}  // namespace vorna
