// The player's account on the game backend and the leaderboard window of the main menu:
// an automatic account made on first start (generated name, identifier and password),
// login at every menu start, the country for the flags, the display-name change, and the
// top 50 of the three statistics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/BackendClient.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "services/UILeaderboardItem.h"

namespace vorna {

class PlayFabManager : public Component {
    VORNA_COMPONENT(PlayFabManager)
public:
    Ref<InputField> inputName;
    std::vector<Ref<Selectable>> loginItems;
    std::vector<Ref<Selectable>> logoutItems;
    Ref<GameObject> leaderboardPanel;
    Ref<GameObject> loadingLeaderboard;
    Ref<GameObject> loaderName;
    Sprite defaultAvatar;
    std::vector<Ref<UILeaderboardItem>> lstLeader;
    static inline std::vector<LeaderboardEntry> leaderboardItems;
    std::string playerID;
    static constexpr const char* CONTESTANT = "Player";
    // The tab of each statistic: shown as chosen while its board is up.
    Ref<GameObject> tabRating, tabPuzzle, tabDuel;

    void Start() override;

    void ValidateNewAccountCreation();
    void GeneratePlayerName();
    void GeneratePlayerID();
    void ContinueSignUp();
    void LoginWithEmail(bool firstTime);
    void GetCountryCode(const std::string& playFabId);
    void UpdateName(const std::string& unused);
    void ShowLeaderboard();
    void ShowLeaderboardPuzzle();
    void ShowLeaderboardDuel();
    void CloseLeaderboard();
    void Logout_FB_PlayFab();
    void AfterLoginSteps(bool login);
    // Downloads the picture at `url` into row `index`; the default one when it fails.
    void GetPicRoutine(const std::string& url, int index);
    void InitNLogin() {}
    void ShareOnFacebook() {}
    void InviteFriends() {}
    void GetRequiredDataFBAndSetOnPlayFab() {}

    // Fills the rows from a fetched board: entries first, then empty rows.
    void FillRows(const std::vector<LeaderboardEntry>& entries);
    // A downloaded avatar that is missing or a 8x8 placeholder is shown as the default.
    [[nodiscard]] static bool UseDefaultAvatar(const Texture* picture);

private:
    void ShowBoard(const char* statistic);
    void PostCurrentValues();

    std::string email_;
    std::string password_;
    int boardRequest_ = 0;  // a newer tab wins over an older answer
    // The client a registration is on its way with, until it is answered (or the client goes,
    // and its answer with it): a menu started again meanwhile waits for it instead of making
    // a second account, and the menu open when it is answered logs in.
    static inline std::weak_ptr<const void> registration_;
    static inline Ref<PlayFabManager> live_;
};

}  // namespace vorna
