// The names of the three statistics the boards are made of.
#pragma once

namespace vorna::stats {

inline constexpr const char* Rating = "rating";               // single-player ladder
inline constexpr const char* PuzzleRating = "puzzle_rating";  // puzzle ladder
inline constexpr const char* DuelRating = "duel_rating";      // duel wins

}  // namespace vorna::stats
