/*
 * Drives the height of the window over the photograph through timed sequences. The opening grows
 * it to maskHeightCurrent, a paid widening raises that target, and the full reveal ends by closing
 * the window and setting a smaller target for the next opening. opening_ holds the handle of a
 * running opening, so that the other movements can stop it before they write heights of their own.
 */
#include "quiz/mask/MaskController.h"

#include <cmath>

#include "menus/AudioManager.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(MaskController, Component) {
    t.Field("maskHeightCurrent", &MaskController::maskHeightCurrent)
        .Field("canvasUI", &MaskController::canvasUI)
        .Field("imageAnim", &MaskController::imageAnim)
        .Field("canvasAnim", &MaskController::canvasAnim)
        .Field("coinCount", &MaskController::coinCount)
        .Field("notMoney", &MaskController::notMoney);
    t.Op("SetMaskSize", &MaskController::SetMaskSize)
        .Op("ShowImage", &MaskController::ShowImage)
        .Op("_setStartImageHeight", &MaskController::_setStartImageHeight)
        .Op("ShowNotEnoughMoney", &MaskController::ShowNotEnoughMoney)
        .Op("HideNotEnoughMoney", &MaskController::HideNotEnoughMoney)
        .Op("CanvasBlock", &MaskController::CanvasBlock)
        .Op("CanvasUnBlock", &MaskController::CanvasUnBlock);
}

void MaskController::Update() { SetText(coinCount, std::to_string(PlayerStats::money)); }

// The window is stretched across; only its height changes.
void MaskController::SetWindowHeight(int h) { rect().sizeDelta = {0, static_cast<float>(h)}; }
int MaskController::windowHeight() const { return static_cast<int>(std::lround(rect().sizeDelta.y)); }

void MaskController::_setStartImageHeight() {
    // Two openings at once would both write the height, so the earlier one is stopped first.
    if (opening_) StopSequence(opening_);
    opening_ = StartSequence(SetStartImageHeight());
}

Sequence MaskController::SetStartImageHeight() {
    co_await Wait(3);
    for (int h = 0; h <= maskHeightCurrent; ++h) {
        SetWindowHeight(h);
        co_await Wait(0.005);
    }
    // Clearing the handle tells MaskAnim that the window has reached its full target.
    opening_ = 0;
}

void MaskController::SetMaskSize() {
    // The coin is taken before the animation starts; a refused change leads to the pop-up and no
    // widening.
    if (PlayerStats::money <= 0 || !PlayerStats::Change(-kWideningPrice)) {
        ShowNotEnoughMoney();
        return;
    }
    AudioManager::PlayIfLive("Coin");
    StartSequence(MaskAnim());
}

Sequence MaskController::MaskAnim() {
    // A widening during the slow opening takes over from where the window is.
    int from = maskHeightCurrent;
    if (opening_) {
        StopSequence(opening_);
        opening_ = 0;
        from = windowHeight();
    }
    // From a settled 100 the target becomes 140. If the opening was stopped at 30, the loop runs
    // from 30 to the same 140, so no paid height is lost.
    maskHeightPost = maskHeightCurrent + kWidening;
    Trigger(imageAnim, "show");
    CanvasBlock();
    AudioManager::PlayIfLive("Choose");
    for (int h = from; h <= maskHeightPost; ++h) {
        SetWindowHeight(h);
        co_await Wait(0.005);
    }
    // Stored only after the loop; input stays blocked until then, which keeps a second widening
    // from starting on the old height.
    maskHeightCurrent = maskHeightPost;
    Trigger(imageAnim, "idle");
    CanvasUnBlock();
}

void MaskController::ShowImage() {
    if (opening_) StopSequence(opening_);
    opening_ = 0;
    StartSequence(_showImage());
}

Sequence MaskController::_showImage() {
    CanvasBlock();
    // With maskHeightPost at 140 the heights run 140, 150 and so on to 570, since 580 itself is
    // excluded.
    for (int h = maskHeightPost; h < 580; h += 10) {
        SetWindowHeight(h);
        co_await Wait(0.001);
    }
    co_await Wait(1);
    SetWindowHeight(0);
    // The next opening will therefore stop at 20.
    maskHeightCurrent = 20;
    Trigger(canvasAnim, "hide");
    CanvasUnBlock();
}

void MaskController::ShowNotEnoughMoney() {
    AudioManager::PlayIfLive("NoMoney");
    Show(notMoney, true);
    Invoke([this] { HideNotEnoughMoney(); }, 1.0f);
}

void MaskController::HideNotEnoughMoney() { Show(notMoney, false); }

void MaskController::CanvasBlock() {
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(false);
}

void MaskController::CanvasUnBlock() {
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(true);
}

}  // namespace vorna
