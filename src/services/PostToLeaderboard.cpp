/*
 * Sends a score to the backend under the statistic its handler names, and logs how the request
 * ended.
 */
#include "services/PostToLeaderboard.h"

#include "engine/core/Log.h"
#include "engine/net/BackendClient.h"
#include "services/Statistics.h"

namespace vorna {

VORNA_REGISTER(PostToLeaderboard, Component) {
    t.Op("PostValueOnLeaderboard", &PostToLeaderboard::PostValueOnLeaderboard)
        .Op("PostValueOnLeaderboardPuzzle", &PostToLeaderboard::PostValueOnLeaderboardPuzzle)
        .Op("PostValueOnLeaderboardDuel", &PostToLeaderboard::PostValueOnLeaderboardDuel);
}

void PostToLeaderboard::Post(const std::string& statistic, int score) {
    BackendClient* client = Backend::Client();
    // Dropped, not queued: the next login posts the current values anyway.
    if (!client || !client->IsLoggedIn()) return;
    // Neither callback captures anything, so the answer may arrive after the scene that posted is
    // gone.
    client->UpdateStatistic(
        statistic, score, [] { Log::Info("Score Posted"); },
        [](const BackendError& error) { Log::Warning(error.Report()); });
}

// The score goes out as given; whether it is a level or a count is decided by the caller.
void PostToLeaderboard::PostValueOnLeaderboard(int score) { Post(stats::Rating, score); }
void PostToLeaderboard::PostValueOnLeaderboardPuzzle(int score) { Post(stats::PuzzleRating, score); }
void PostToLeaderboard::PostValueOnLeaderboardDuel(int score) { Post(stats::DuelRating, score); }

}  // namespace vorna
