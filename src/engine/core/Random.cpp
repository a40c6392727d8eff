/*
 * Turns one seed into two separate random engines and maps their output to integer and float
 * ranges. The engines are built on first use from g_seed, a clock count until Seed replaces it.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace vorna {
namespace {
std::uint64_t g_seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
constexpr std::uint64_t kLooksSalt = 0x9e3779b97f4a7c15ull;

int IntIn(std::mt19937_64& engine, int min, int max) {
    // An empty range returns without drawing, so the engine does not advance. The distribution
    // itself needs min <= max.
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(engine);
}

float FloatIn(std::mt19937_64& engine, float min, float max) {
    if (max <= min) return min;
    // Closed range: draw on [0, 2^24] so both ends can come out.
    std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
    const float t = static_cast<float>(dist(engine)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}
}  // namespace

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(g_seed);
    return engine;
}

std::mt19937_64& Random::LooksEngine() {
    // Without the salt both engines would start in the same state and give the same sequence.
    static std::mt19937_64 engine(g_seed ^ kLooksSalt);
    return engine;
}

void Random::Seed(std::uint64_t seed) {
    g_seed = seed;
    // The engines' static initialisers run only once, so a new g_seed alone would not restart
    // them.
    Engine().seed(seed);
    LooksEngine().seed(seed ^ kLooksSalt);
}

std::uint64_t Random::CurrentSeed() { return g_seed; }

int Random::Range(int min, int max) { return IntIn(Engine(), min, max); }
float Random::Range(float min, float max) { return FloatIn(Engine(), min, max); }
int Random::LooksRange(int min, int max) { return IntIn(LooksEngine(), min, max); }
float Random::LooksRange(float min, float max) { return FloatIn(LooksEngine(), min, max); }

}  // namespace vorna
