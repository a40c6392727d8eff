#include "economy/TimerCount.h"

#include <fmt/format.h>

#include <cmath>

#include "economy/SavedWait.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "ui/SceneRefs.h"

namespace vorna {
VORNA_REGISTER(TimerCount, Component) {
    t.Field("timer", &TimerCount::timer)
        .Field("timerWindow", &TimerCount::timerWindow)
        .Field("continueWindow", &TimerCount::continueWindow)
        .Field("videoUnavailable", &TimerCount::videoUnavailable);
    t.Op("CheckSecToWait", &TimerCount::CheckSecToWait)
        .Op("ShowRewardedAds", &TimerCount::ShowRewardedAds)
        .Op("PayFullTank", &TimerCount::PayFullTank)
        .Op("ShowContinue", &TimerCount::ShowContinue)
        .Op("LoadMainMenu", &TimerCount::LoadMainMenu);
}

std::string TimerCount::Format(double seconds) {
    const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void TimerCount::Awake() {
    if (TimerCount* live = instance.get(); live && live != this) {
        // A live wait carries on, drawn on this visit's screen.
        live->timer = timer;
        live->timerWindow = timerWindow;
        live->continueWindow = continueWindow;
        live->videoUnavailable = videoUnavailable;
        live->CheckSecToWait();
    }
    ClaimSingleInstance(this, instance);
}

void TimerCount::Start() {
    if (instance.get() != this) return;
    CheckSecToWait();
    // Saved at once, so a game killed during the wait still has it on the next start.
    if (!finished_) SavePair();
}

void TimerCount::CheckSecToWait() {
    if (finished_) return;
    const auto left = SavedWait::SecondsLeft();
    if (!left) {
        secToWait = TimeToWait;
        leftTimer = TimeToWait;
        return;
    }
    currentDate = Prefs::GetString(keys::Time);
    secToWait = *left;
    leftTimer = secToWait;
    if (secToWait <= 0) Finish();
}

void TimerCount::Update() {
    if (finished_ || instance.get() != this) return;
    timeLeft += Time::deltaTime();
    if (timeLeft >= 1) {
        secToWait -= 1;
        timeLeft -= 1;
        if (secToWait < 0) return;
    }
    leftTimer = secToWait;
    SetText(timer, Format(leftTimer));
    if (secToWait <= 0) Finish();
}

void TimerCount::SavePair() {
    if (!finished_ && instance.get() == this) SavedWait::Save(secToWait);
}

// Frames stop while the game is in the background, so coming back first counts the time
// away from the saved pair; only then is the pair written again.
void TimerCount::OnApplicationPause(bool paused) {
    if (!paused) CheckSecToWait();
    SavePair();
}
void TimerCount::OnApplicationFocus(bool) { CheckSecToWait(); }
void TimerCount::OnApplicationQuit() { SavePair(); }

void TimerCount::ShowRewardedAds() {
    Params::adsPlacement = kRefuelRewardCode;
    if (!AppodealManager::ShowRewardedOnLive() && videoUnavailable) {
        Show(videoUnavailable, true);
        Invoke([this] { Show(videoUnavailable, false); }, 2.5f);
    }
    Analytics::Report("ADS rewarded refuel");
}

void TimerCount::PayFullTank() {
    if (PlayerStats::money < kFullTankPrice) return;
    PlayerStats::Change(-kFullTankPrice);
    AudioManager::PlayIfLive("Purchase");
    ShowContinue();
}

void TimerCount::ShowContinue() { Show(continueWindow, true); }

void TimerCount::LoadMainMenu() {
    secToWait = 0;
    Finish();
}

void TimerCount::Finish() {
    if (finished_) return;
    finished_ = true;
    SavedWait::Clear();
    Params::fuelCount = kRefilledFuel;
    Prefs::SetInt(keys::Fuel, kRefilledFuel);
    TheWorld().RequestLoad("Main_menu");
    // Retired with its wait: the next visit of "Timer" starts a fresh one.
    TheWorld().Destroy(gameObject());
}

}  // namespace vorna
