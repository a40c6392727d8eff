// The race's fixed numbers: gear ratings, the computer cars' bonus bands, the camera push,
// the garage's build steps and the race ladder's inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorna::race {

struct GearRating {
    const char* text;     // a phrase name, except "OK!" which is shown as it is
    float bonus;          // the new Params.boostGear
    const char* sound;    // "gearBad" or "gearUp"
    const char* trigger;  // "red", "yellow", "green", "blue"
    int effect;           // 0 red, 1 yellow, 2 green, 3 blue
    bool translated() const { return std::string(text) != "OK!"; }
};

// The rating of a shift at this fill of the timing circle; none in the two gaps.
std::optional<GearRating> RateGear(float fill);

struct Band {
    float min, max;
};
// The computer cars' bonus band for a race level; none above 50 (the bonus stays 1).
std::optional<Band> EnemyBand(int level);
// The highest band, in which the second computer car logs every new bonus.
inline bool LogsBoost(int level) { return level >= 26 && level <= 50; }

// The camera's push factor; none for a level outside 1 to 50 in the ladder race.
std::optional<float> CameraFactor(int level, bool oneOnOne);

// The race's own dice: drawn from the game's random source once per race, so the cars'
// draws do not depend on what else drew in between (effects, frame counts).
class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [min, max].
    float Range(float min, float max);

private:
    std::mt19937_64 engine_;
};

// A car being built: nine pieces faded out 0.05 at a time, each piece's power counted once
// it is transparent.
struct Build {
    std::vector<float> alpha;  // the pieces' opacities
    int stage = 1;             // 1-based: the piece being built

    explicit Build(std::size_t pieces) : alpha(pieces, 1.f) {}
    // One building step; false when every piece was already transparent (nothing done).
    bool Step();
    bool finished() const { return stage >= static_cast<int>(alpha.size()) && alpha.back() <= 0; }
    int piecesDone() const;
};

// The build after `steps` steps from new.
Build BuildAfter(std::size_t pieces, int steps);

// Frames the power bar takes to grow for a car of `hp`, 0.004 per frame while a float
// counter stepping by 0.04 stays below hp / 100.
int PowerBarSteps(int hp);

inline constexpr float kQuarterMile = 402.f;
inline constexpr int kTopLevel = 50;
inline constexpr int kPushes = 250;

}  // namespace vorna::race
