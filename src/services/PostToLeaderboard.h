// Posts the player's statistics from the scenes that score: the single-player ladder, the
// puzzle ladder and duel wins. Keeps no state; does nothing while logged out.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class PostToLeaderboard : public Component {
    VORNA_COMPONENT(PostToLeaderboard)
public:
    void PostValueOnLeaderboard(int score);
    void PostValueOnLeaderboardPuzzle(int score);
    void PostValueOnLeaderboardDuel(int score);

    // The same for any statistic, for the login's catch-up posts.
    static void Post(const std::string& statistic, int score);
};

}  // namespace vorna
