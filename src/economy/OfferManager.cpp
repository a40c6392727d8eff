/*
 * Offers a rewarded video in return for a gift and shows what the gift was. ShowAds and
 * ShowFuelAds write the kind, amount and reward code into Params before they ask for the video,
 * and ShowRewardWindow later builds its text and icon from the same Params, so the choice has to
 * be stored first.
 */
#include "economy/OfferManager.h"

#include "engine/core/Random.h"
#include "engine/platform/Analytics.h"
#include "services/AppodealManager.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(OfferManager, Component) {
    t.Field("noButton", &OfferManager::noButton)
        .Field("rewardWindow", &OfferManager::rewardWindow)
        .Field("offerWindow", &OfferManager::offerWindow)
        .Field("giftCount", &OfferManager::giftCount)
        .Field("giftIcon", &OfferManager::giftIcon)
        .Field("videoUnavailable", &OfferManager::videoUnavailable);
    t.Op("ShowNoButton", &OfferManager::ShowNoButton)
        .Op("ShowAds", &OfferManager::ShowAds)
        .Op("RandomGift", &OfferManager::RandomGift)
        .Op("ShowFuelAds", &OfferManager::ShowFuelAds)
        .Op("ShowRewardWindow", &OfferManager::ShowRewardWindow)
        .Op("NoTnx", &OfferManager::NoTnx)
        .Op("CloseOffer", &OfferManager::CloseOffer);
}

// Every showing of the window holds the decline control back for two seconds, so an
// offer is not closed by the tap that was meant for the screen beneath.
void OfferManager::OnEnable() {
    Show(noButton, false);
    // AskForVideo only ever turns this notice on, so one left from an earlier showing is cleared
    // here.
    Show(videoUnavailable, false);
    StartSequence(DeclineLater());
}

Sequence OfferManager::DeclineLater() {
    co_await Wait(kDeclineDelay);
    ShowNoButton();
}

void OfferManager::ShowNoButton() { Show(noButton, true); }

void OfferManager::AskForVideo() {
    if (!AppodealManager::ShowRewardedOnLive()) Show(videoUnavailable, true);
}

void OfferManager::ShowAds() {
    Params::adsPlacement = kGiftRewardCode;
    RandomGift();
    AskForVideo();
}

void OfferManager::RandomGift() {
    // The upper bound is left out of the range, hence the + 1 on the amounts below: this draws 0
    // for fuel or 1 for coins, and fuel then comes out as 8 to 12.
    randomX = Random::Range(0, 2);
    if (randomX == 0) {
        Params::fuelGiftCount = Random::Range(kFuelGiftMin, kFuelGiftMax + 1);
        Params::typeOfGift = 0;
    } else {
        Params::coinsGiftCount = Random::Range(kCoinsGiftMin, kCoinsGiftMax + 1);
        Params::typeOfGift = 1;
    }
}

void OfferManager::ShowFuelAds() {
    // A fixed amount needs no draw, but the gift type must still be set, or ShowRewardWindow would
    // go by the last random gift.
    Params::fuelGiftCount = kFuelOfferAmount;
    Params::adsPlacement = kFuelOfferRewardCode;
    Params::typeOfGift = 0;
    AskForVideo();
    Analytics::Report("ADS Fuel offer");
}

void OfferManager::ShowRewardWindow() {
    Show(rewardWindow, true);
    if (Params::typeOfGift == 1) {
        SetText(giftCount, std::to_string(Params::coinsGiftCount));
        if (Image* i = giftIcon.get()) i->SetSprite("images/icons/dollar");
    } else if (Params::typeOfGift == 0) {
        SetText(giftCount, std::to_string(Params::fuelGiftCount));
        if (Image* i = giftIcon.get()) i->SetSprite("images/icons/gas");
    }
}

void OfferManager::NoTnx() { Show(offerWindow, false); }

void OfferManager::CloseOffer() {
    Show(rewardWindow, false);
    Show(offerWindow, false);
}

}  // namespace vorna
