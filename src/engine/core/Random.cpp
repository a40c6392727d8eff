#include "engine/core/Random.h"

#include <chrono>

namespace vorna {
namespace {
std::uint64_t g_seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(g_seed);
    return engine;
}

void Random::Seed(std::uint64_t seed) {
    g_seed = seed;
    Engine().seed(seed);
}

std::uint64_t Random::CurrentSeed() { return g_seed; }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Closed range: draw on [0, 2^24] so both ends can come out.
    std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
    const float t = static_cast<float>(dist(Engine())) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

}  // namespace vorna
