// The round result screen of a royale: the six players with names and flags, the
// opponents' statuses by the round plan in their colours, the player's own row, and the
// pool growing in rounds 10 and 15.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class RoyaleController;

class RoyaleRoundResultManager : public Component {
    VORNA_COMPONENT(RoyaleRoundResultManager)
public:
    // Scene field "RoyaleController".
    Ref<RoyaleController> controller;
    Ref<Text> roundCount;
    Ref<GameObject> coinsFly;
    Ref<Text> poolPrize;
    Color passedColor{0.18f, 0.8f, 0.44f, 1}, reviveColor{1, 0.7f, 0.24f, 1}, leaveColor{0.91f, 0.3f, 0.24f, 1};
    std::string status_passed = "PASSED", status_revive = "REVIVE", status_leave = "LEAVE";
    Ref<Text> player_1_status, player_2_status, player_3_status, player_4_status, player_5_status, player_6_status;
    Ref<Text> player_1_name, player_2_name, player_3_name, player_4_name, player_5_name, player_6_name;
    Ref<Image> player_1_flag, player_2_flag, player_3_flag, player_4_flag, player_5_flag, player_6_flag;

    static constexpr float kGrowDelay = 1.5f;
    static constexpr float kCoinStep = 0.01f;

    void Start() override;
    void OnDisable() override;
    void SetPlayerStatus();
    void GrowPoolPrize();
    // The player's own row: passed after a right answer, out at the last life, else the
    // lives left.
    void SetOwnStatus(bool right, int livesLeft);

private:
    void FillRows();
    Sequence Grow();
    bool filled_ = false;
    SequenceHandle grow_ = 0;
    int growTarget_ = 0;
};

}  // namespace vorna
