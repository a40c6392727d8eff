// Cost of one frame of a busy scene (1000 interface objects, 50 running sequences) and of
// loading that scene from its data.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/io/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace vorna {
namespace {

// 50 panels of 20 objects: images, texts, buttons and an animator per panel.
nlohmann::json BusyScene() {
    nlohmann::json panels = nlohmann::json::array();
    for (int p = 0; p < 50; ++p) {
        nlohmann::json kids = nlohmann::json::array();
        // Nineteen children and their panel make the twenty objects.
        for (int k = 0; k < 19; ++k) {
            nlohmann::json c = {{"name", "Item" + std::to_string(k)},
                                {"rect", {{"pos", {k * 10, k * 5}}, {"size", {80, 40}}}}};
            // With k from 0 to 18 a panel gets seven images with buttons, six texts and six images
            // whose sprite is null.
            if (k % 3 == 0)
                c["components"] = {{{"type", "Image"}, {"color", "#ff8a00"}}, {{"type", "Button"}}};
            else if (k % 3 == 1)
                c["components"] = {{{"type", "Text"}, {"text", "Label " + std::to_string(k)}}};
            else
                c["components"] = {{{"type", "Image"}, {"sprite", nullptr}}};
            kids.push_back(c);
        }
        // Panels form a grid of five columns and ten rows: p = 7 sits at (0, -550). The steps of
        // 200 and 150 leave gaps around the 180 by 140 panels. The looping scale clip keeps every
        // panel changing for as long as the world is stepped.
        panels.push_back({{"name", "Panel" + std::to_string(p)},
                          {"rect", {{"pos", {(p % 5) * 200 - 400, (p / 5) * 150 - 700}}, {"size", {180, 140}}}},
                          {"components",
                           {{{"type", "Animator"},
                             {"initial", "pulse"},
                             {"states",
                              {{{"name", "pulse"},
                                {"clip",
                                 {{"length", 1.0},
                                  {"loop", true},
                                  {"tracks", {{"scale", {{0, {1, 1}}, {0.5, {1.1, 1.1}}, {1, {1, 1}}}}}}}}}}}}}},
                          {"children", kids}});
    }
    // nlohmann reads a braced list as an object when each element is a pair that starts with a
    // string, and as an array otherwise. Brace depth therefore decides the shape, and dropping one
    // pair of braces changes the data.
    return {{"objects",
             {{{"name", "Canvas"},
               {"rect", {{"anchor", "stretch"}}},
               {"components", {{{"type", "Canvas"}}}},
               {"children", panels}}}}};
}

// A component whose endless sequence gives the frame benchmark a steady load. Run reaches ticks
// through the component after each wait, so the component has to outlive its sequence.
class Ticker : public Component {
public:
    int ticks = 0;
    Sequence Run() {
        for (;;) {
            // Three frames of 1/60 s, so roughly one frame in three resumes a given sequence and
            // the others find it waiting.
            co_await Wait(0.05);
            ++ticks;
        }
    }
};

// The document is made once, before timing, so the loop covers building objects from ready JSON
// values and installing them, not parsing text. The roots are moved into the world, hence a new
// vector on each pass.
void BM_LoadBusyScene(benchmark::State& state) {
    const auto doc = BusyScene();
    World world;
    for (auto _ : state) {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string error;
        if (!SceneLoader::BuildFromJson(doc, "bench", roots, error)) state.SkipWithError(error.c_str());
        world.InstallScene("Busy", std::move(roots));
    }
}
BENCHMARK(BM_LoadBusyScene)->Unit(benchmark::kMillisecond);

void BM_FrameOfBusyScene(benchmark::State& state) {
    World world;
    EventSystem events(world);
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    if (!SceneLoader::BuildFromJson(BusyScene(), "bench", roots, error)) state.SkipWithError(error.c_str());
    world.InstallScene("Busy", std::move(roots));
    GameObject* host = world.CreateObject("Tickers");
    for (int i = 0; i < 50; ++i) {
        auto* t = host->AddComponent<Ticker>();
        t->StartSequence(t->Run());
    }
    for (auto _ : state) world.Step(1.0 / 60);
    // Read after the last step, so it shows how many sequences were still running at the end.
    state.counters["sequences"] = static_cast<double>(world.runningSequences());
}
BENCHMARK(BM_FrameOfBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorna
