// An offer window of the game-over screen: a gift (a few units of fuel or a few coins, drawn
// at random) or 25 units of fuel for watching a rewarded video, then the window that shows
// what was granted. The credit is made by the advertising controller's reward dispatch.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class OfferManager : public Component {
    VORNA_COMPONENT(OfferManager)
public:
    static constexpr float kDeclineDelay = 2;
    static constexpr int kGiftRewardCode = 4;
    static constexpr int kFuelOfferRewardCode = 5;
    static constexpr int kFuelOfferAmount = 25;
    static constexpr int kFuelGiftMin = 8, kFuelGiftMax = 12;
    static constexpr int kCoinsGiftMin = 25, kCoinsGiftMax = 35;

    Ref<GameObject> noButton;
    Ref<GameObject> rewardWindow;
    Ref<GameObject> offerWindow;
    Ref<Text> giftCount;
    Ref<Image> giftIcon;
    Ref<GameObject> videoUnavailable;  // said when no video can be shown
    int randomX = 0;

    void OnEnable() override;

    void ShowNoButton();
    void ShowAds();
    void RandomGift();
    void ShowFuelAds();
    void ShowRewardWindow();
    void NoTnx();
    void CloseOffer();

private:
    void AskForVideo();
    Sequence DeclineLater();
};

}  // namespace vorna
