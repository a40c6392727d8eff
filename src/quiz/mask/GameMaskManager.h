// The mask quiz's question: one photograph behind a window and four cars to choose from,
// drawn from all cars, from one brand, or (hardcore) from one of five brands.
#pragma once

#include <vector>

#include "engine/ui/Image.h"
#include "quiz/four/FourAnswerQuestion.h"

namespace vorna {

class MaskController;
struct CsvHpRow;

class GameMaskManager : public FourAnswerQuestion {
    VORNA_COMPONENT(GameMaskManager)
public:
    static inline Ref<GameMaskManager> instance;

    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int min = 1, max = 0;
    Ref<MaskController> mc;
    Ref<Image> Car_1;
    Ref<Text> carName_1, carName_2, carName_3, carName_4;
    Ref<Text> carYear_1, carYear_2, carYear_3, carYear_4;
    Ref<GameObject> tutorial;
    Ref<Image> mask;
    std::vector<Sprite> masks;
    Ref<Text> hardcoreBrand;

    static constexpr const char* kHardcoreBrands[] = {"BMW", "MERCEDES", "AUDI", "PORSCHE", "KOREA"};

    GameMaskManager();
    void Awake() override;
    void Start() override;
    bool PrepareQuestion() override { return PrepareMaskLevel(); }
    bool PrepareMaskLevel();
    void SetMask();
    void CloseTutorial();
    // Nothing in the mode starts it.
    Sequence ShowTutorial();

protected:
    void BeforeNextQuestion() override;

private:
    bool DrawFromBrand(const std::string& brand, bool logPositions);
    bool DrawLadder();
    void ShowAnswers(const std::vector<const CsvHpRow*>& rows, int a);
};

}  // namespace vorna
