// The car collection: 36 cards on three pages by rarity, each bought once with coins,
// and the information window that tells a card's car in the player's language.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace vorna {

class CollectionManager : public Component {
    VORNA_COMPONENT(CollectionManager)
public:
    static constexpr int kCards = 36;

    Ref<Text> carName, carYear, carText;
    Ref<Animator> collectionAnim;
    Ref<GameObject> fx;
    Ref<Text> coinCount;  // the balance shown in the top bar
    std::vector<Ref<GameObject>> lockImages, unlockCars, prices;
    Ref<GameObject> carInfoWindow;
    Ref<Image> carInfoImage;
    Ref<Scrollbar> scroll;
    std::vector<Ref<GameObject>> glows;
    int currentCost = 0;
    int currentPage = 1;

    void Update() override;
    void Start() override { CheckUnlockCars(); }

    void CheckUnlockCars();
    void ShowCommon();
    void ShowRare();
    void ShowLegend();
    void ShowGlow(int id);
    void NextPage();
    void PrevPage();
    void UnlockCar(int id);
    void ShowCarInfo(int id);
    void CloseCarInfo();
    void BackToMenu();

    // The price of a card number by its rarity, or 0 outside 0 to 35.
    static int PriceOf(int id);
    static bool IsUnlocked(int id);
    // The card text column for a language name; English for any other.
    static std::string TextFor(int id, const std::string& language);

private:
    void ShowPage(int page, const char* trigger);
    void ShowUnlocked(int id);
};

}  // namespace vorna
