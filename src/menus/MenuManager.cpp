/*
 * Runs the main menu: it restores the saved state on entry and answers the buttons. Start settles
 * a saved wait first, then the sound switch, then copies the ladder levels from the preference
 * store to Params and writes them on the labels. Most handlers play the click and then show or
 * hide a popup, fire an animator trigger, open an outside link or request a scene. Purchases, ads
 * and leaderboards are handed to other components, with a fallback where none answers.
 */
#include "menus/MenuManager.h"

#include <cctype>
#include <cstdio>

#include "economy/SavedWait.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/locale/Localization.h"
#include "engine/net/BackendClient.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Opener.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "services/AppodealManager.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "ui/Notice.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
// A mail address with a subject, without letting the settings' text escape the address.
std::string MailLink(const std::string& to, const std::string& subject) {
    // Only letters and digits of the subject pass unchanged; every other byte becomes a percent
    // sign and two hex digits. A space turns into %20, and an ampersand into %26, so it cannot
    // begin another field of the link.
    std::string link = "mailto:" + to + "?subject=";
    for (char ch : subject) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127. The cast also keeps the hex form at two digits.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            link += ch;
        } else {
            // Exactly enough for the percent sign, two digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            link += buf;
        }
    }
    return link;
}
}  // namespace

VORNA_REGISTER(MenuManager, Component) {
    t.Required("bntSoundOn", &MenuManager::bntSoundOn)
        .Required("bntSoundOff", &MenuManager::bntSoundOff)
        .Required("aboutPopup", &MenuManager::aboutPopup)
        .Required("noadsPupup", &MenuManager::noadsPupup)
        .Required("shopPopup", &MenuManager::shopPopup)
        .Required("internetPopup", &MenuManager::internetPopup)
        .Required("rewardPopup", &MenuManager::rewardPopup)
        .Required("aboutAnim", &MenuManager::aboutAnim)
        .Required("noadsAnim", &MenuManager::noadsAnim)
        .Required("shopAnim", &MenuManager::shopAnim)
        .Required("menuAnim", &MenuManager::menuAnim)
        .Required("levelSingle", &MenuManager::levelSingle)
        .Required("levelPuzzle", &MenuManager::levelPuzzle)
        .Required("levelDuel", &MenuManager::levelDuel)
        .Required("levelLogos", &MenuManager::levelLogos)
        .Required("versionText", &MenuManager::versionText)
        .Required("shopCoinReward", &MenuManager::shopCoinReward)
        .Required("notMoneyText", &MenuManager::notMoneyText)
        .Field("PurchaserManager_", &MenuManager::PurchaserManager_);
    t.Op("SoundOFF", &MenuManager::SoundOFF)
        .Op("SoundON", &MenuManager::SoundON)
        .Op("ShowSettings", &MenuManager::ShowSettings)
        .Op("CloseSettings", &MenuManager::CloseSettings)
        .Op("ShowModes", &MenuManager::ShowModes)
        .Op("CloseModes", &MenuManager::CloseModes)
        .Op("ShowAboutInfo", &MenuManager::ShowAboutInfo)
        .Op("CloseAboutInfo", &MenuManager::CloseAboutInfo)
        .Op("ShowNoAdsPopup", &MenuManager::ShowNoAdsPopup)
        .Op("CloseNoAdsPopup", &MenuManager::CloseNoAdsPopup)
        .Op("OpenShop", &MenuManager::OpenShop)
        .Op("CloseShop", &MenuManager::CloseShop)
        .Op("ShowInternetConnection", &MenuManager::ShowInternetConnection)
        .Op("CloseInternetConnection", &MenuManager::CloseInternetConnection)
        .Op("HideNotEnoughMoney", &MenuManager::HideNotEnoughMoney)
        .Op("ShowCollection", &MenuManager::ShowCollection)
        .Op("ShowRewardedAds", &MenuManager::ShowRewardedAds)
        .Op("ShowAdsReward", &MenuManager::ShowAdsReward)
        .Op("CloseRewardPopup", &MenuManager::CloseRewardPopup)
        .Op("ShowLeaderBoard", &MenuManager::ShowLeaderBoard)
        .Op("OpenFacebook", &MenuManager::OpenFacebook)
        .Op("OpenDiscord", &MenuManager::OpenDiscord)
        .Op("SendMail", &MenuManager::SendMail)
        .Op("RateUs", &MenuManager::RateUs)
        .Op("OpenPrivacy", &MenuManager::OpenPrivacy)
        .Op("RestoreIAP", &MenuManager::RestoreIAP)
        .Op("DeletePrefs", &MenuManager::DeletePrefs);
}

void MenuManager::Click() { AudioManager::PlayIfLive("Button_click"); }

void MenuManager::Awake() { Time::SetTargetFrameRate(600); }

void MenuManager::Start() {
    // No value means no wait is saved, and the fuel is left alone. With 0 or -30 seconds left the
    // wait is over: it is cleared and the fuel refilled to 8. With 90 left the Timer scene is
    // requested, and the rest of Start still runs.
    if (auto left = SavedWait::SecondsLeft()) {
        secToWait = *left;
        currentDate = Prefs::GetString(keys::Time);
        if (*left <= 0) {
            SavedWait::Clear();
            // Set in Params and in the store alike, so the running game and the next start agree
            // on the fuel.
            Params::fuelCount = 8;
            Prefs::SetInt(keys::Fuel, 8);
        } else {
            TheWorld().RequestLoad("Timer");
        }
    }
    // The button handlers double as set-up: each sets the pause state and both buttons, and leaves
    // the key as it was found.
    if (Prefs::HasKey(keys::SoundOff))
        SoundOFF();
    else
        SoundON();
    Params::levelCount = Prefs::GetInt(keys::CurrentLevel, 1);
    Params::levelPuzzleCount = Prefs::GetInt(keys::CurrentPuzzleLevel, 1);
    // Defaults to 0 while the ladders default to 1, because its label counts wins and not the
    // level to play next.
    Params::levelDuelCount = Prefs::GetInt(keys::CurrentDuelLevel, 0);
    Params::levelLogosCount = Prefs::GetInt(keys::CurrentLogosLevel, 1);
    const std::string level = Localization::Get("LEVEL") + " ";
    SetText(levelSingle, level + std::to_string(Params::levelCount));
    SetText(levelPuzzle, level + std::to_string(Params::levelPuzzleCount));
    SetText(levelDuel, Localization::Get("WIN") + " " + std::to_string(Params::levelDuelCount));
    SetText(levelLogos, level + std::to_string(Params::levelLogosCount));
    // Coming back to the menu ends brand play and drops the stored duel bot, so neither carries
    // over into the next game.
    Params::isBrandCategory = false;
    Prefs::DeleteKey(keys::PvPBotId);
    Prefs::DeleteKey(keys::PvPBotLevel);
    SetText(versionText, std::string("v ") + VORNA_VERSION);
}

void MenuManager::SoundOFF() {
    Audio::SetPaused(true);
    Show(bntSoundOn, false);
    Show(bntSoundOff, true);
    Prefs::SetInt(keys::SoundOff, 1);
}

void MenuManager::SoundON() {
    // The setting is the key's presence, so turning sound on deletes the key. Writing 0 would
    // still read as off in Start and in AudioManager::OnApplicationPause.
    Prefs::DeleteKey(keys::SoundOff);
    Audio::SetPaused(false);
    Show(bntSoundOff, false);
    Show(bntSoundOn, true);
}

void MenuManager::ShowSettings() {
    Click();
    // The settings and modes views are moved by triggers on menuAnim alone; no object is shown or
    // hidden for them here.
    Trigger(menuAnim, "show-settings");
}
void MenuManager::CloseSettings() {
    Click();
    Trigger(menuAnim, "close-settings");
}
void MenuManager::ShowModes() {
    Click();
    Trigger(menuAnim, "show-modes");
}
void MenuManager::CloseModes() {
    Click();
    Trigger(menuAnim, "close-modes");
}

void MenuManager::ShowAboutInfo() {
    Click();
    Show(aboutPopup, true);
    Trigger(aboutAnim, "show");
}

void MenuManager::CloseAboutInfo() {
    Click();
    Trigger(aboutAnim, "idle");
    Show(aboutPopup, false);
}

void MenuManager::ShowNoAdsPopup() {
    Click();
    // The shop is hidden first so that the two popups do not overlap. CloseNoAdsPopup does not
    // bring it back.
    Show(shopPopup, false);
    Show(noadsPupup, true);
    Trigger(noadsAnim, "show");
}

void MenuManager::CloseNoAdsPopup() {
    Click();
    Show(noadsPupup, false);
    Trigger(noadsAnim, "idle");
}

void MenuManager::OpenShop() {
    Click();
    Show(shopPopup, true);
    Trigger(shopAnim, "show");
    // The assigned component is asked first; if that call reports failure, a live PurchaserManager
    // is looked up by name. RestoreIAP takes the same two steps.
    if (!CallOn(PurchaserManager_.get(), "SetCurrencyPrice")) CallOnLive("PurchaserManager", "SetCurrencyPrice");
}

void MenuManager::CloseShop() {
    Click();
    Trigger(shopAnim, "idle");
    Show(shopPopup, false);
}

void MenuManager::ShowInternetConnection() { Show(internetPopup, true); }

void MenuManager::CloseInternetConnection() {
    Click();
    Show(internetPopup, false);
}

void MenuManager::HideNotEnoughMoney() { Show(notMoneyText, false); }

void MenuManager::ShowCollection() {
    Click();
    TheWorld().RequestLoad("Collection");
}

void MenuManager::ShowRewardedAds() {
    // Set before the video is requested, so the placement is already known while the ad runs.
    Params::adsPlacement = AppodealManager::kShopCoins;
    if (!AppodealManager::ShowRewardedOnLive()) Notice::SayOnLive(AppodealManager::kNoVideo);
    Analytics::Report("ADS free coins in shop");
}

// Only presents the reward: the amount is a fixed text, and no coins are added here. A change of
// the amount must be made here as well as where the coins are granted.
void MenuManager::ShowAdsReward() {
    Show(rewardPopup, true);
    AudioManager::PlayIfLive("Purchase");
    SetText(shopCoinReward, "25");
}

void MenuManager::CloseRewardPopup() {
    Click();
    Show(rewardPopup, false);
}

// Tries three answers in order and stops at the first that works: the platform's game services,
// the game's own board, then the internet popup.
void MenuManager::ShowLeaderBoard() {
    AudioManager::PlayIfLive("ButtonClick");
    if (CallOnLive("GameServices", "ShowLeaderboard")) return;
    // No platform game-services screen here: the game's own board, once logged in.
    const BackendClient* backend = Backend::Client();
    // The order of the tests matters: the client may be null, and the board is asked for only once
    // the player is logged in. If any of the three fails, control falls through to the popup.
    if (backend && backend->IsLoggedIn() && CallOnLive("PlayFabManager", "ShowLeaderboard")) return;
    Log::Info("Login failed");
    ShowInternetConnection();
}

void MenuManager::OpenFacebook() {
    Click();
    Opener::Open(Settings::Get("socialUrl"));
}

void MenuManager::OpenDiscord() {
    Click();
    Opener::Open(Settings::Get("groupChatUrl"));
}

void MenuManager::SendMail() {
    Click();
    Opener::Open(MailLink(Settings::Get("supportMail"), "Vorna"));
}

void MenuManager::RateUs() { Opener::Open(Settings::Get("storeUrl")); }

void MenuManager::OpenPrivacy() {
    Click();
    Opener::Open(Settings::Get("privacyUrl"));
}

// The store's restore answers on every platform here, so the settings' control asks it.
void MenuManager::RestoreIAP() {
    Click();
    if (!CallOn(PurchaserManager_.get(), "RestorePurchases")) CallOnLive("PurchaserManager", "RestorePurchases");
}

// Empties the store only. Values already in Params and on the labels stay until Start reads the
// keys again and gets the defaults.
void MenuManager::DeletePrefs() { Prefs::DeleteAll(); }

}  // namespace vorna
