// The game's one random source. Integer draws are half-open [a, b), float draws closed [a, b].
#pragma once

#include <cstdint>
#include <random>

namespace vorna {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();
    // Uniform in [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    // Uniform in [min, max].
    static float Range(float min, float max);
    static float Value() { return Range(0.f, 1.f); }
    // Draws that only change how a screen looks (backdrops, mirror images, shakes): a stream
    // of their own from the same seed, so decoration never changes what the game draws next.
    static int LooksRange(int min, int max);
    static float LooksRange(float min, float max);

private:
    static std::mt19937_64& Engine();
    static std::mt19937_64& LooksEngine();
};

}  // namespace vorna
