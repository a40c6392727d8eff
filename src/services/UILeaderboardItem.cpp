/*
 * Fills one leaderboard row from plain values and switches the row on.
 */
#include "services/UILeaderboardItem.h"

#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(UILeaderboardItem, Component) {
    t.Field("countryFlag", &UILeaderboardItem::countryFlag)
        .Field("txtRank", &UILeaderboardItem::txtRank)
        .Field("txtName", &UILeaderboardItem::txtName)
        .Field("txtScore", &UILeaderboardItem::txtScore)
        .Field("bgImage", &UILeaderboardItem::bgImage);
}

void UILeaderboardItem::AssignValues(const std::string& countryCode, int rank, const std::string& name,
                                     const std::string& score, bool isPlayer) {
    gameObject()->SetActive(true);
    if (Image* flag = countryFlag.get()) {
        flag->sprite = Resources::TryLoadSprite("images/flags/" + countryCode);
    }
    // A rank of zero or less leaves the text already in the row.
    if (rank > 0) SetText(txtRank, std::to_string(rank));
    SetText(txtName, name);
    SetText(txtScore, score);
    // Set for both outcomes, so a row filled again for someone else does not keep the highlight.
    Show(bgImage, isPlayer);
}

}  // namespace vorna
