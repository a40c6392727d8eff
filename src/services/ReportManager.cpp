/*
 * Takes a player's mistake report, which names the current mode and cars, and thanks the player.
 * ShowReport opens the report pop-up with its canvas blocked and unblocks it after a delay;
 * SendReport passes the report to analytics and to ReportQueue, shows the thanks and closes
 * everything after another delay. The two timers, unblocking_ and closing_, are 0 when idle, and
 * closing_ also bars a second send or a new opening. Update keeps the queue moving.
 */
#include "services/ReportManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Opener.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "services/ReportQueue.h"
#include "state/Params.h"
#include "ui/Notice.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(ReportManager, Component) {
    t.Required("TnxPopup", &ReportManager::TnxPopup)
        .Required("ReportPopup", &ReportManager::ReportPopup)
        .Required("canvasGroup", &ReportManager::canvasGroup);
    t.Op("ShowReport", &ReportManager::ShowReport)
        .Op("SendReport", &ReportManager::SendReport)
        .Op("SendToAppmetrica", &ReportManager::SendToAppmetrica)
        .Op("ClosePopup", &ReportManager::ClosePopup)
        .Op("UnblockCanvas", &ReportManager::UnblockCanvas)
        .Op("OpenFacebook", &ReportManager::OpenFacebook)
        .Op("OpenDiscord", &ReportManager::OpenDiscord);
}

// The scene decides before levelMode: Game_Puzzle gives Mode [Puzzle] even with levelMode 3. A
// number without a name is kept, so 8 gives Mode [8].
std::string ReportManager::ModeName(const std::string& scene, int levelMode) {
    if (scene == "Game_Logos") return "Mode [Logos]";
    if (scene == "Game_Puzzle") return "Mode [Puzzle]";
    switch (levelMode) {
        case 1:
            return "Mode [Power comparison]";
        case 2:
            return "Mode [Lap time]";
        case 3:
            return "Mode [Models]";
        case 4:
            return "Mode [Acceleration]";
        case 5:
            return "Mode [Mask]";
        case 6:
            return "Mode [Power]";
        case 7:
            return "Mode [Year]";
        default:
            return "Mode [" + std::to_string(levelMode) + "]";
    }
}

std::string ReportManager::ReportJson(const std::string& mode, int car1, int car2) {
    // ordered_json keeps insertion order, so mode comes first in the text. The car numbers are
    // written as strings, and a second car of 0 is still written, as "0".
    nlohmann::ordered_json j;
    j["mode"] = mode;
    j["car_1"] = std::to_string(car1);
    j["car_2"] = std::to_string(car2);
    return j.dump();
}

std::string ReportManager::ReportedCar(const std::string& mode, int car1, int car2) {
    std::string car = mode + " " + std::to_string(car1);
    // A second car of 0 counts as none: Mode [Logos] 12, against Mode [Power] 12 7 with two.
    if (car2 != 0) car += " " + std::to_string(car2);
    return car;
}

namespace {
void PopIn(const Ref<GameObject>& popup) {
    GameObject* o = popup.get();
    if (!o) return;
    o->SetActive(true);
    if (Animator* a = o->GetComponent<Animator>()) a->SetTrigger("show");
}
}  // namespace

void ReportManager::Start() { BlockCanvas(true); }

void ReportManager::Update() {
    // Once a second is soon enough for a report, and spares the store a read every frame.
    if (Time::time() < nextPump_) return;
    // Counted from now, so a long pause leads to one pump and not a burst.
    nextPump_ = Time::time() + 1;
    ReportQueue::Pump(Time::time());
}

void ReportManager::BlockCanvas(bool blocked) {
    if (CanvasGroup* g = canvasGroup.get()) {
        g->blocksRaycasts = !blocked;
        g->interactable = !blocked;
    }
}

void ReportManager::ShowReport() {
    if (closing_) return;  // the report just sent is still being thanked for
    Show(TnxPopup, false);
    PopIn(ReportPopup);
    // Touches reach the pop-up once it has popped in, so the tap that opened it cannot send it.
    BlockCanvas(true);
    // A timer left from an earlier opening would unblock the canvas too soon for this one.
    if (unblocking_) StopSequence(unblocking_);
    unblocking_ = Invoke(
        [this] {
            unblocking_ = 0;
            UnblockCanvas();
        },
        kPopInSeconds);
}

void ReportManager::SendReport() {
    if (closing_) return;  // one report per opening
    AudioManager::PlayIfLive("Button_click");
    SendToAppmetrica();
    const std::string mode = ModeName(TheWorld().sceneName(), Params::levelMode);
    const int car1 = Params::car_index_1, car2 = Params::car_index_2;
    BlockCanvas(true);
    // The thanks appear only if the queue took the report; otherwise a notice says so and the
    // report pop-up stays until the closing timer.
    if (ReportQueue::Add(ReportedCar(mode, car1, car2), ReportJson(mode, car1, car2))) {
        Show(ReportPopup, false);
        PopIn(TnxPopup);
        // Tries at once instead of waiting up to a second for Update.
        ReportQueue::Pump(Time::time());
    } else {
        Notice::SayOnLive("REPORT NOT SAVED");
    }
    closing_ = Invoke(
        [this] {
            // Cleared first, so that ClosePopup does not stop the sequence it is being called
            // from.
            closing_ = 0;
            ClosePopup();
        },
        kCloseSeconds);
}

// Every mode reports: each one thanks the player, so none may drop the report.
void ReportManager::SendToAppmetrica() {
    const std::string mode = ModeName(TheWorld().sceneName(), Params::levelMode);
    Analytics::Report("Report mistake", ReportJson(mode, Params::car_index_1, Params::car_index_2));
}

void ReportManager::ClosePopup() {
    // Both timers are dropped, or one could fire later on a closed or newly opened pop-up.
    if (closing_) StopSequence(closing_);
    if (unblocking_) StopSequence(unblocking_);
    closing_ = unblocking_ = 0;
    Show(TnxPopup, false);
    Show(ReportPopup, false);
    BlockCanvas(true);
}

bool ReportManager::IsOpen() const {
    const GameObject* report = ReportPopup.get();
    const GameObject* thanks = TnxPopup.get();
    // The thanks count as open too; either pop-up is enough, and unset references count as closed.
    return (report && report->activeInHierarchy()) || (thanks && thanks->activeInHierarchy());
}

void ReportManager::UnblockCanvas() {
    BlockCanvas(false);
    if (TheWorld().sceneName() == "Game") CallOnLive("GameManager", "CanvasUnBlock");
}

void ReportManager::OpenFacebook() {
    AudioManager::PlayIfLive("Button_click");
    Opener::Open(Settings::Get("socialUrl"));
}

void ReportManager::OpenDiscord() {
    AudioManager::PlayIfLive("Button_click");
    Opener::Open(Settings::Get("groupChatUrl"));
}

}  // namespace vorna
