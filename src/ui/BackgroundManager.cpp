/*
 * Draws a picture at start and again every kPeriod seconds.
 */
#include "ui/BackgroundManager.h"

#include "engine/core/Random.h"

namespace vorna {

VORNA_REGISTER(BackgroundManager, Component) {
    t.Field("bg", &BackgroundManager::bg);
    t.Op("ChangeBackground", &BackgroundManager::ChangeBackground);
}

const char* BackgroundManager::Picture(int k) {
    static const char* const kPictures[] = {"images/bg/bg", "images/bg/bg-2", "images/bg/bg-3", "images/bg/bg-4"};
    // k = 3 gives index 2, "images/bg/bg-3". Anything outside 1 to 4 falls back to the first
    // picture, so the index never leaves the array.
    return kPictures[(k >= 1 && k <= 4) ? k - 1 : 0];
}

void BackgroundManager::Start() {
    ChangeBackground();
    InvokeRepeating([this] { ChangeBackground(); }, kPeriod, kPeriod);
}

void BackgroundManager::ChangeBackground() {
    if (Image* image = bg.get()) image->SetSprite(Picture(Random::LooksRange(1, 5)));
}

}  // namespace vorna
