// A frame of the busy quiz screen drawn by the reference renderer.
#include <benchmark/benchmark.h>

#include "BusyScreen.h"

namespace vorna {
namespace {

using benchscreens::BusyScreen;

void Frame(benchmark::State& state, int width, int height) {
    static BusyScreen screen;
    Framebuffer fb;
    fb.Resize(width, height);
    screen.scene.renderer.Render(screen.scene.world, fb);  // fills the caches
    for (auto _ : state) {
        screen.scene.renderer.Render(screen.scene.world, fb);
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}

void BM_BusyScreen_540x960(benchmark::State& state) { Frame(state, 540, 960); }
void BM_BusyScreen_1080x1920(benchmark::State& state) { Frame(state, 1080, 1920); }
BENCHMARK(BM_BusyScreen_540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyScreen_1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorna
