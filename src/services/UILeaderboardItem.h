// One row of the leaderboard window: flag, rank, name, score, and the highlight of the
// player's own row.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

class UILeaderboardItem : public Component {
    VORNA_COMPONENT(UILeaderboardItem)
public:
    Ref<Image> countryFlag;
    Ref<Text> txtRank, txtName, txtScore;
    Ref<GameObject> bgImage;

    void AssignValues(const std::string& countryCode, int rank, const std::string& name, const std::string& score,
                      bool isPlayer);
};

}  // namespace vorna
