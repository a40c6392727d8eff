// The year quiz's question: one car and four years, three of them made up around the right one.
#pragma once

#include <array>

#include "engine/ui/Image.h"
#include "quiz/four/FourAnswerQuestion.h"
#include "tables/CsvHpManager.h"

namespace vorna {

class GameYearManager : public FourAnswerQuestion {
    VORNA_COMPONENT(GameYearManager)
public:
    static inline Ref<GameYearManager> instance;

    int min = 1, max = 0;
    int carId = 0, carYear = 0;
    int year_1 = 0, year_2 = 0, year_3 = 0, year_4 = 0;
    Ref<Image> CarImage;
    Ref<Text> carName;
    Ref<Text> carYear_1, carYear_2, carYear_3, carYear_4;

    GameYearManager();
    void Awake() override;
    void Start() override;
    bool PrepareQuestion() override;
    bool PrepareYearLevel();
    bool PrepareYearLevelBrands();

    // The right year and three made up: `a` picks the pattern, `up`, `mid`, `down` are the
    // offsets drawn for the second, third and fourth year (before the corrections).
    static std::array<int, 4> MakeYears(int carYear, int a, int up, int mid, int down);
    // Years 1..4 as buttons 1..4 show them for placement `p`, and the right button.
    struct Placement {
        std::array<int, 4> buttons;
        int correct;
    };
    static Placement PlaceYears(const std::array<int, 4>& years, int p);

private:
    bool Ask(const CsvHpRow& row);
    void SetYears();
};

}  // namespace vorna
