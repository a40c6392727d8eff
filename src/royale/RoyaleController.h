// The frame of a royale: the connection check, the entry screen, the search, the six
// players, the prize pool, the game screen for the twenty rounds, the result screen, and
// the two ways out.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetFields.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class RoyaleQuestionManager;

class RoyaleController : public Component {
    VORNA_COMPONENT(RoyaleController)
public:
    static inline Ref<RoyaleController> instance;

    // Scene field "RoyaleQuestionManager".
    Ref<RoyaleQuestionManager> questionManager;
    std::vector<std::string> botNames;
    std::vector<Sprite> botFlags;
    Ref<GameObject> payScreen, loadingScreen, bankScreen, playerScreen, gameScreen, resultScreen;
    Ref<Text> player_1_text, player_2_text, player_3_text, player_4_text, player_5_text, player_6_text;
    Ref<Image> player_1_flag, player_2_flag, player_3_flag, player_4_flag, player_5_flag, player_6_flag;
    Ref<GameObject> noInternet;
    // The opponents table (id, name, country) that fills botNames and botFlags.
    TextAsset opponents;
    // The pool as the bank screen shows it.
    Ref<Text> bankPool;
    // Controls shown over the match until the result (the way home during the rounds).
    Ref<GameObject> hud;

    static constexpr float kEnterDelay = 0.2f;
    static constexpr float kLoadingSeconds = 3;
    static constexpr float kPlayersSeconds = 5;
    static constexpr float kBankSeconds = 4;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BuyAccess();
    void ShowPayScreen();
    void ShowLoadingScreen();
    void ShowPlayersScreen();
    void ShowBankScreen();
    void ShowGameScreen();
    void ShowResultScreen();
    void BackToMainMenu();
    void Back();

    // The flag of opponent `i` of the list, or the world flag.
    Sprite FlagOf(int i) const;
    // The probe's outcome (the web request's answer, or a test).
    void OnProbe(bool online, const std::string& why = {});
    bool probing() const { return probe_ != 0; }

private:
    WebRequest::Id probe_ = 0;
    bool entered_ = false;
};

}  // namespace vorna
