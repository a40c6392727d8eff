// The frame of a duel: the connection check, the search screen, the opponent drawn from
// the opponents table with a level made up from the player's, the game screen for the six
// rounds, the result screen, and the two ways out.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetFields.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class PvPQuestionManager;
class PvPAnswerManager;

class PvPController : public Component {
    VORNA_COMPONENT(PvPController)
public:
    static inline Ref<PvPController> instance;

    // Scene field "PvPQuestionManager".
    Ref<PvPQuestionManager> questionManager;
    std::vector<std::string> botNames;
    std::vector<Sprite> botFlags;
    Ref<GameObject> loadingScreen, playerScreen, gameScreen, resultScreen;
    Ref<Text> player_1_text, player_2_text;
    Ref<Text> player_1_level, player_2_level;
    Ref<Image> playerFlag, botFlag;
    int botLevel = 0;
    Ref<GameObject> noInternet;
    int index = 0;
    // The opponents table (id, name, country) that fills botNames and botFlags.
    TextAsset opponents;
    // Controls shown over the duel until the result (the way home during the rounds).
    Ref<GameObject> hud;
    // Scene field "PvPAnswerManager": asked whether the last round's result is pending.
    Ref<PvPAnswerManager> answerManager;

    static constexpr int kOpponents = 200;
    static constexpr float kSearchSeconds = 3;
    static constexpr float kPlayersSeconds = 5;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowLoadingScreen();
    void ShowPlayersScreen();
    void ShowGameScreen();
    void ShowResultScreen();
    // Pays, counts or charges the finished match, in one write and once: a game killed
    // before the result is shown has already kept what the match gave or cost.
    void SettleMatch();
    void BackToMainMenu();
    void Back();

    // The flag of opponent `i`, or the world flag for a number outside the list.
    Sprite FlagOf(int i) const;
    // The probe's outcome (the web request's answer, or a test).
    void OnProbe(bool online, const std::string& why = {});
    bool probing() const { return probe_ != 0; }

private:
    void LoadOpponents();
    void ChooseOpponent();
    WebRequest::Id probe_ = 0;
    bool settled_ = false;
};

// Leaving a duel: both scores back to 0 and the opponent forgotten.
void ForgetDuel();
// The stored player name, or the word for "you" before the account has named the player.
std::string DuelPlayerName();

}  // namespace vorna
