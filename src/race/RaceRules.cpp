/*
 * Holds the race's rules as functions of their inputs, plus the small state of Dice and Build.
 * Ratings and level bands come from range tests in order, and an input outside the ranges yields
 * no value, which callers must handle.
 */
#include "race/RaceRules.h"

namespace vorna::race {

std::optional<GearRating> RateGear(float f) {
    // Also catches a fill that rounding has taken below zero.
    if (f <= 0.005f) return GearRating{"BAD", 0.9f, "gearBad", "red", 0};
    if (f > 0.5f && f <= 1.0f) return GearRating{"BAD", 1.0f, "gearBad", "red", 0};
    if (f > 0.3f && f <= 0.5f) return GearRating{"OK!", 1.1f, "gearUp", "yellow", 1};
    if (f > 0.21f && f <= 0.3f) return GearRating{"GOOD!", 1.3f, "gearUp", "yellow", 1};
    if (f > 0.08f && f <= 0.2f) return GearRating{"EXCELLENT!", 1.4f, "gearUp", "green", 2};
    if (f > 0.04f && f <= 0.08f) return GearRating{"PERFECT!", 1.5f, "gearUp", "green", 2};
    if (f >= 0.006f && f <= 0.04f) return GearRating{"VORNA!", 1.6f, "gearUp", "blue", 3};
    return std::nullopt;
}

std::optional<Band> EnemyBand(int level) {
    // No lower limit here: level 0 falls in the first band, whereas CameraFactor gives it no
    // value.
    if (level <= 10) return Band{1.2f, 1.5f};
    if (level <= 25) return Band{1.25f, 1.7f};
    if (level <= 50) return Band{1.35f, 1.7f};
    return std::nullopt;
}

std::optional<float> CameraFactor(int level, bool oneOnOne) {
    if (oneOnOne) return 3.27f;
    if (level >= 1 && level <= 14) return 3.22f;
    if (level >= 15 && level <= 24) return 3.25f;
    if (level >= 25 && level <= 30) return 3.27f;
    if (level >= 31 && level <= 40) return 3.32f;
    if (level >= 41 && level <= 50) return 3.33f;
    return std::nullopt;
}

float Dice::Range(float min, float max) {
    // 24 bits of the draw, so both ends can come up.
    const auto bits = static_cast<std::uint32_t>(engine_() >> 40);
    // A float holds 24 bits exactly, so the lowest draw gives 0 and the highest gives exactly 1.
    const float u = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * u;
}

bool Build::Step() {
    const int n = static_cast<int>(alpha.size());
    // Must come before finished(), which reads the last piece.
    if (n == 0) return false;
    if (stage < 1) stage = 1;
    if (stage > n) stage = n;
    if (finished()) return false;
    for (;;) {
        float& a = alpha[static_cast<std::size_t>(stage - 1)];
        a -= 0.05f;
        if (a > 0) return true;
        // The last picture: the step stops there.
        if (stage >= n) return true;
        // The loop goes on, so the step that clears one piece also takes the first 0.05 from the
        // next.
        ++stage;
    }
}

int Build::piecesDone() const {
    int done = 0;
    for (float a : alpha) done += a <= 0 ? 1 : 0;
    return done;
}

Build BuildAfter(std::size_t pieces, int steps) {
    Build b(pieces);
    for (int i = 0; i < steps && b.Step(); ++i) {
    }
    return b;
}

int PowerBarSteps(int hp) {
    int steps = 0;
    const float limit = static_cast<float>(hp) / 100.f;
    // For 10 hp the limit is 0.1: x takes 0, 0.04 and 0.08, giving 3 steps. Zero or less gives
    // none.
    for (float x = 0; x < limit; x += 0.04f) ++steps;
    return steps;
}

}  // namespace vorna::race
