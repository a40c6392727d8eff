/*
 * Shows a rating sheet at most once for each component and acts on the player's answer. The sheet
 * starts hidden; RatingRequest opens it, and both answers close it, with Rate going on to the
 * store page.
 */
#include "services/GoogleInAppReview.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Opener.h"
#include "menus/AudioManager.h"
#include "ui/Notice.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GoogleInAppReview, Component) {
    t.Required("_reviewManager", &GoogleInAppReview::_reviewManager).Field("sheetAnim", &GoogleInAppReview::sheetAnim);
    t.Op("RatingRequest", &GoogleInAppReview::RatingRequest)
        .Op("Rate", &GoogleInAppReview::Rate)
        .Op("Later", &GoogleInAppReview::Later);
}

void GoogleInAppReview::Awake() { Show(_reviewManager, false); }

void GoogleInAppReview::RatingRequest() {
    Log::Info("Start review");
    if (shown_) return;  // asked once per run, whatever calls again
    // Neither answer clears this, so choosing Later also ends the asking.
    shown_ = true;
    Show(_reviewManager, true);
    Trigger(sheetAnim, "show");
}

void GoogleInAppReview::Rate() {
    AudioManager::PlayIfLive("Button_click");
    Close();
    // The sheet is already closed by now, so a failed opening leaves only the notice.
    if (!Opener::Open(Settings::Get("storeUrl"))) Notice::SayOnLive("STORE NOT OPENED");
}

void GoogleInAppReview::Later() {
    AudioManager::PlayIfLive("Button_click");
    Close();
}

void GoogleInAppReview::Close() { Show(_reviewManager, false); }

}  // namespace vorna
