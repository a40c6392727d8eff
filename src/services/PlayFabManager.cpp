/*
 * Runs the player's account and the leaderboard window over an asynchronous backend client. Start
 * either registers a new account or logs in with the stored one; a finished registration leads
 * into a login, and a successful login fetches the country, switches the buttons and posts the
 * current levels. The board methods need a logged-in client and fill the row widgets gathered by
 * Start. Answers can arrive after the menu is gone, so callbacks that touch the component check a
 * reference first, while account data is written to the preferences regardless.
 */
#include "services/PlayFabManager.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/locale/SystemCountry.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/Secrets.h"
#include "menus/AudioManager.h"
#include "services/PostToLeaderboard.h"
#include "services/Statistics.h"
#include "state/Keys.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {

// The 62 characters have indexes 0 to 61; the 61 in NewPassword and the 62 in GeneratePlayerID are
// tied to this length and must change with it.
constexpr const char* kIdAlphabet = "abcdefghijklmnopqrstuvwxyzQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
constexpr const char* kPasswordSecret = "password";
// A generated name fits this too: PLAYER is 6 characters and the number has at most 4 digits,
// which makes 10.
constexpr int kNameLimit = 10;
constexpr int kBoardSize = 50;
// An avatar is a small picture: anything bigger is refused before or after the download.
constexpr std::size_t kAvatarBytes = 1 << 20;
constexpr int kAvatarSide = 1024;
constexpr double kAvatarSeconds = 10;

// Each installation's own password: drawn from the system's generator, not the game's
// seeded one, and kept only in the secret store.
std::string NewPassword() {
    std::random_device device;
    // Both ends are inclusive, so each character can be drawn and the terminating null cannot.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string password;
    for (int i = 0; i < 24; ++i) password += kIdAlphabet[pick(device)];
    return password;
}

// Walks depth first, an object's own components before its children, so the rows come out in
// hierarchy order, which FillRows takes as board order. It only appends; Start clears the list
// before calling it.
void CollectRows(GameObject& object, std::vector<Ref<UILeaderboardItem>>& rows) {
    for (const auto& component : object.components()) {
        if (auto* row = dynamic_cast<UILeaderboardItem*>(component.get())) rows.emplace_back(row);
    }
    for (const auto& child : object.children()) CollectRows(*child, rows);
}

}  // namespace

VORNA_REGISTER(PlayFabManager, Component) {
    t.Field("inputName", &PlayFabManager::inputName)
        .Field("loginItems", &PlayFabManager::loginItems)
        .Field("logoutItems", &PlayFabManager::logoutItems)
        .Field("leaderboardPanel", &PlayFabManager::leaderboardPanel)
        .Field("loadingLeaderboard", &PlayFabManager::loadingLeaderboard)
        .Field("loaderName", &PlayFabManager::loaderName)
        .Field("defaultAvatar", &PlayFabManager::defaultAvatar)
        .Field("tabRating", &PlayFabManager::tabRating)
        .Field("tabPuzzle", &PlayFabManager::tabPuzzle)
        .Field("tabDuel", &PlayFabManager::tabDuel);
    t.Op("ValidateNewAccountCreation", &PlayFabManager::ValidateNewAccountCreation)
        .Op("UpdateName", &PlayFabManager::UpdateName)
        .Op("ShowLeaderboard", &PlayFabManager::ShowLeaderboard)
        .Op("ShowLeaderboardPuzzle", &PlayFabManager::ShowLeaderboardPuzzle)
        .Op("ShowLeaderboardDuel", &PlayFabManager::ShowLeaderboardDuel)
        .Op("CloseLeaderboard", &PlayFabManager::CloseLeaderboard)
        .Op("Logout_FB_PlayFab", &PlayFabManager::Logout_FB_PlayFab)
        .Op("InitNLogin", &PlayFabManager::InitNLogin)
        .Op("ShareOnFacebook", &PlayFabManager::ShareOnFacebook)
        .Op("InviteFriends", &PlayFabManager::InviteFriends)
        .Op("GetRequiredDataFBAndSetOnPlayFab", &PlayFabManager::GetRequiredDataFBAndSetOnPlayFab);
}

void PlayFabManager::Start() {
    live_ = this;
    AfterLoginSteps(false);
    lstLeader.clear();
    if (GameObject* panel = leaderboardPanel.get()) CollectRows(*panel, lstLeader);
    if (InputField* input = inputName.get()) input->characterLimit = kNameLimit;
    if (!Backend::Client()) {
        Log::Warning("No backend: playing without an account");
        return;
    }
    // No Registered key means a first run; with it, a login type of 0 or none stored logs in, and
    // another type does nothing here.
    if (!Prefs::HasKey(keys::Registered)) {
        ValidateNewAccountCreation();
    } else if (Prefs::GetInt(keys::LoginType, 0) == 0) {
        LoginWithEmail(true);
    }
}

void PlayFabManager::ValidateNewAccountCreation() {
    // A live pointer means a registration is still unanswered; generating a name now would
    // overwrite the stored name that registration was sent with.
    if (!registration_.expired()) return;
    GeneratePlayerName();
    GeneratePlayerID();
    ContinueSignUp();
}

void PlayFabManager::GeneratePlayerName() {
    const std::string name = "PLAYER" + std::to_string(Random::Range(100, 9999));
    Prefs::SetString(keys::PlayerName, name);
    Log::Info("Generated name is: " + name);
}

void PlayFabManager::GeneratePlayerID() {
    const int length = Random::Range(10, 15);
    for (int i = 0; i < length; ++i) playerID += kIdAlphabet[Random::Range(0, 62)];
    Log::Info("player ID: " + playerID);
}

void PlayFabManager::ContinueSignUp() {
    BackendClient* client = Backend::Client();
    if (!client) return;
    const std::string email = playerID + "@" + Settings::Get("accountMailDomain", "players.vorna.example");
    const std::string password = NewPassword();
    const std::string name = Prefs::GetString(keys::PlayerName);
    Log::Info("Try to register " + email);
    // Held before the request goes out, so an answer delivered inside Register clears it; set
    // afterwards, it would block new registrations until the client went.
    registration_ = client->Lifetime();
    client->Register(
        email, password, SystemCountry(),
        [email, password, name](const std::string& id) {
            // Released first, since the login started further down may ask for a new account,
            // which ValidateNewAccountCreation refuses while this is held.
            registration_.reset();
            Log::Info("Got PlayFabID: " + id);
            // The account exists now whether or not this screen is still open.
            Prefs::SetString(keys::Email, email);
            if (!Secrets::Set(kPasswordSecret, password)) {
                Log::Warning("The account password could not be stored");
            }
            Prefs::SetInt(keys::Registered, 1);
            Prefs::Save();
            BackendClient* c = Backend::Client();
            if (!c) return;
            c->UpdateDisplayName(
                name, [] { Log::Info("Title Display name updated successfully"); },
                [](const BackendError& e) { Log::Warning("Title Display name updated error" + e.code); });
            c->UpdateUserData(
                {{"TheName", name}}, true,
                [] {
                    Log::Info("Data updated successfull ");
                    Prefs::SetInt(keys::Registered, 1);
                    if (live_ && live_->inputName) live_->inputName->SetText(Prefs::GetString(keys::PlayerName), false);
                },
                [](const BackendError& e) { Log::Warning("Data updated error " + e.message); });
            // Whichever menu start asked, the one open now logs in.
            if (live_) {
                live_->email_ = email;
                live_->password_ = password;
                live_->LoginWithEmail(true);
            }
        },
        // A failed registration is tried again at the next menu start.
        [](const BackendError&) { registration_.reset(); });
}

// With firstTime and a stored email, the stored email and password replace the members; otherwise
// the members are used as they are. Success and failure are handled later, in the callbacks.
void PlayFabManager::LoginWithEmail(bool firstTime) {
    BackendClient* client = Backend::Client();
    if (!client) return;
    Prefs::SetInt(keys::LoginType, 0);
    Prefs::Save();
    if (firstTime && Prefs::HasKey(keys::Email)) {
        email_ = Prefs::GetString(keys::Email);
        password_ = Secrets::Get(kPasswordSecret).value_or("");
        if (InputField* input = inputName.get()) input->SetText(Prefs::GetString(keys::PlayerName), false);
        Log::Info("Login: " + email_);
    }
    if (email_.empty()) {
        // Logged out earlier: there is nothing to log in with, which is as good as an
        // answer that the credentials are unknown.
        Log::Warning("Email or Password isn't correct (no stored account)");
        if (Prefs::HasKey(keys::Registered)) ValidateNewAccountCreation();
        return;
    }
    Ref<PlayFabManager> self(this);
    // Copied so the callback stores exactly the pair that was accepted, even if the members change
    // while the request is on its way.
    const std::string email = email_;
    const std::string password = password_;
    client->Login(
        email, password,
        [self, email, password](const LoginResult& result) {
            Log::Info("Got PlayFabID: " + result.playerId);
            Prefs::SetString(keys::Email, email);
            (void)Secrets::Set(kPasswordSecret, password);
            // FillRows compares this id with each entry to mark the player's own row.
            Prefs::SetString(keys::Id, result.playerId);
            Prefs::Save();
            Log::Info(result.newlyCreated ? "new account" : "existing account");
            // The values stored above are valid without the menu; the steps below need the
            // component.
            if (!self) return;
            self->GetCountryCode(result.playerId);
            self->AfterLoginSteps(true);
            self->PostCurrentValues();
        },
        [self](const BackendError& error) {
            Log::Warning("Email or Password isn't correct " + error.message);
            // Only an answer that the credentials are unknown may replace the account: an
            // unreachable server must not cost the player its ratings.
            if (self && error.CredentialsUnknown() && Prefs::HasKey(keys::Registered)) {
                self->ValidateNewAccountCreation();
            }
        });
}

void PlayFabManager::PostCurrentValues() {
    // Wins made while offline reach the boards here.
    PostToLeaderboard::Post(stats::Rating, Prefs::GetInt(keys::CurrentLevel, 1));
    // The defaults differ: a player with nothing stored posts 1 for both ladders and 0 for duels.
    PostToLeaderboard::Post(stats::PuzzleRating, Prefs::GetInt(keys::CurrentPuzzleLevel, 1));
    PostToLeaderboard::Post(stats::DuelRating, Prefs::GetInt(keys::CurrentDuelLevel, 0));
}

void PlayFabManager::GetCountryCode(const std::string& playFabId) {
    BackendClient* client = Backend::Client();
    if (!client) return;
    client->GetPlayerProfile(
        playFabId,
        [](const PlayerProfile& profile) {
            // Only the first country counts, and an empty answer leaves the previously stored code
            // in place.
            if (!profile.countryCodes.empty() && !profile.countryCodes.front().empty()) {
                Prefs::SetString(keys::CountryCode, profile.countryCodes.front());
            }
        },
        [](const BackendError& error) { Log::Error(error.Report()); });
}

// Takes the name from the input field and ignores the argument. Two separate requests go out: the
// display name, whose success stores the name locally, and a copy in the user data, whose answer
// of either kind hides the loader.
void PlayFabManager::UpdateName(const std::string&) {
    BackendClient* client = Backend::Client();
    if (!client || !client->IsLoggedIn()) return;
    // Shown only after the login check, because nothing would hide it on that early return.
    Show(loaderName, true);
    const std::string name = inputName ? inputName->text : std::string();
    Ref<PlayFabManager> self(this);
    client->UpdateDisplayName(
        name,
        [name] {
            Log::Info("Title Display name updated successfully");
            Prefs::SetString(keys::PlayerName, name);
        },
        [](const BackendError& e) { Log::Warning("Title Display name updated error" + e.code); });
    client->UpdateUserData(
        {{"TheName", name}}, true,
        [self] {
            Log::Info("Data updated successfull ");
            Prefs::SetInt(keys::Registered, 1);
            if (self) Show(self->loaderName, false);
        },
        [self](const BackendError& e) {
            Log::Warning("Data updated error " + e.message);
            if (self) Show(self->loaderName, false);
        });
}

void PlayFabManager::ShowLeaderboard() { ShowBoard(stats::Rating); }
void PlayFabManager::ShowLeaderboardPuzzle() { ShowBoard(stats::PuzzleRating); }
void PlayFabManager::ShowLeaderboardDuel() { ShowBoard(stats::DuelRating); }

// Opens the window, marks the chosen tab and requests the first 50 entries; the rows are refilled
// only when the answer comes.
void PlayFabManager::ShowBoard(const char* statistic) {
    BackendClient* client = Backend::Client();
    if (!client || !client->IsLoggedIn()) return;
    Show(leaderboardPanel, true);
    Show(loadingLeaderboard, true);
    // A string_view makes the comparisons below go by text; the raw pointers would compare
    // addresses.
    const std::string_view chosen = statistic;
    Show(tabRating, chosen == stats::Rating);
    Show(tabPuzzle, chosen == stats::PuzzleRating);
    Show(tabDuel, chosen == stats::DuelRating);
    AudioManager::PlayIfLive("Button");
    // Numbers the request so that a late answer can be told apart: Rating gets 1, then Duel gets
    // 2, and the answer carrying 1 no longer equals boardRequest_ and is dropped.
    const int request = ++boardRequest_;
    Ref<PlayFabManager> self(this);
    client->GetLeaderboard(
        statistic, 0, kBoardSize,
        [self, request](const std::vector<LeaderboardEntry>& entries) {
            if (!self || request != self->boardRequest_) return;
            leaderboardItems = entries;
            Log::Info(" Leaderboard count " + std::to_string(entries.size()));
            self->FillRows(entries);
            Show(self->loadingLeaderboard, false);
        },
        [](const BackendError& error) { Log::Warning(error.message); });
}

// One row index runs through both loops. With 3 entries and 50 rows, rows 0 to 2 take entries and
// rows 3 to 49 become placeholders numbered 4 to 50; entries beyond the last row are left out.
void PlayFabManager::FillRows(const std::vector<LeaderboardEntry>& entries) {
    const std::string own = Prefs::GetString(keys::Id);
    std::size_t row = 0;
    for (; row < entries.size() && row < lstLeader.size(); ++row) {
        UILeaderboardItem* item = lstLeader[row].get();
        if (!item) continue;
        const LeaderboardEntry& entry = entries[row];
        const std::string name = entry.displayName.empty() ? CONTESTANT : entry.displayName;
        // Positions count from 0, so the first place shows as 1. The own-row mark needs a stored
        // id, or an entry with an empty playerId would match a player without one.
        item->AssignValues(entry.countryCode, entry.position + 1, name, std::to_string(entry.value),
                           !own.empty() && entry.playerId == own);
        // No country, or one we have no flag for: the default picture, not a blank box.
        if (Image* picture = item->countryFlag.get(); picture && !picture->sprite) picture->sprite = defaultAvatar;
    }
    for (; row < lstLeader.size(); ++row) {
        UILeaderboardItem* item = lstLeader[row].get();
        if (!item) continue;
        item->AssignValues("0", static_cast<int>(row) + 1, CONTESTANT, "0", false);
        if (Image* picture = item->countryFlag.get()) picture->sprite = defaultAvatar;
    }
}

void PlayFabManager::CloseLeaderboard() {
    AudioManager::PlayIfLive("Button_click");
    ++boardRequest_;  // an answer still on its way fills nothing
    Show(leaderboardPanel, false);
}

// The Registered key stays, so the next menu start takes the login path, finds no stored email and
// registers a new account.
void PlayFabManager::Logout_FB_PlayFab() {
    Prefs::DeleteKey(keys::LoginType);
    Prefs::DeleteKey(keys::Email);
    (void)Secrets::Erase(kPasswordSecret);
    if (BackendClient* client = Backend::Client()) client->ForgetSession();
    AfterLoginSteps(false);
}

void PlayFabManager::AfterLoginSteps(bool login) {
    for (auto& item : loginItems) {
        if (Selectable* s = item.get()) s->interactable = login;
    }
    for (auto& item : logoutItems) {
        if (Selectable* s = item.get()) s->interactable = !login;
    }
}

void PlayFabManager::GetPicRoutine(const std::string& url, int index) {
    // The answer uses the index again without a check, so lstLeader must not shrink after this
    // test while a download is running.
    if (index < 0 || static_cast<std::size_t>(index) >= lstLeader.size()) {
        Log::Warning("No leaderboard row " + std::to_string(index) + " for a picture");
        return;
    }
    Ref<PlayFabManager> self(this);
    WebRequest::Get(
        url, kAvatarSeconds,
        [self, index, url](const WebResult& result) {
            if (!self) return;
            UILeaderboardItem* row = self->lstLeader[static_cast<std::size_t>(index)].get();
            Image* picture = row ? row->countryFlag.get() : nullptr;
            if (!picture) return;
            std::shared_ptr<const Texture> pixels;
            // pixels stays null when the request failed, and UseDefaultAvatar turns null into the
            // default picture.
            if (result.ok) pixels = Resources::DecodeDownloaded(result.body, kAvatarSide);
            if (!result.ok) Log::Warning("Picture not loaded: " + result.error);
            picture->sprite =
                UseDefaultAvatar(pixels.get()) ? self->defaultAvatar : Sprite::FromTexture("avatar:" + url, pixels);
        },
        kAvatarBytes);
}

bool PlayFabManager::UseDefaultAvatar(const Texture* picture) {
    // Both sides must be 8: an 8 by 16 picture is kept. The null test comes first, so the size is
    // never read from a missing texture.
    return !picture || (picture->width == 8 && picture->height == 8);
}

}  // namespace vorna
