// The puzzle quiz's question: a photograph under sixteen tiles bought one by one, and four
// cars with their years to choose from.
#pragma once

#include <vector>

#include "engine/ui/Image.h"
#include "quiz/four/FourAnswerQuestion.h"

namespace vorna {

class GamePuzzleManager : public FourAnswerQuestion {
    VORNA_COMPONENT(GamePuzzleManager)
public:
    static inline Ref<GamePuzzleManager> instance;

    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int min = 1, max = 0;
    Ref<Image> Car_1;
    Ref<Text> carName_1, carName_2, carName_3, carName_4;
    Ref<Text> year_1, year_2, year_3, year_4;
    Ref<GameObject> tutorial;
    Ref<GameObject> rewardAdsPopup;
    std::vector<Ref<Text>> cells;
    // Per tile, in the order of `cells`: its coin icon and the word shown instead of a 0 price.
    std::vector<Ref<GameObject>> coins, freeLabels;
    Ref<GameObject> noMoney;  // the not-enough-coins pop-up the tiles open
    Ref<GameObject> noVideo;  // says so when no video can be shown
    Ref<Text> coinCount;

    GamePuzzleManager();
    void Awake() override;
    void Start() override;
    bool PrepareQuestion() override { return PreparePuzzleLevel(); }
    bool PreparePuzzleLevel();

    void CellsCost();
    void CellsCostZero();
    void ShowRewardedAds();
    void ShowRewardPopup();
    void CloseRewardPopup();
    void CloseTutorial();
    void CloseNoMoney();
    void Update() override;

private:
    void SetCells(int price);
};

}  // namespace vorna
