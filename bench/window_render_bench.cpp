// The window's drawing path on a real display (run it under Xvfb for Mesa's software GL):
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/release/window_render_bench
// For the busy quiz screen and the main menu at 540x960 and 1080x1920, the game thread's
// CPU time per frame (building the draw list, submitting it, presenting) next to a
// minimal SDL program that only replays the same draw list's prepared geometry, each split
// into the work before the present (the program's own) and the present (the driver's). Then the
// idle menu's share of one core and the window's resident memory beside a minimal SDL
// program opening the same window (window_minimal, linking SDL alone; also once drawing two
// triangles, which pages in the driver's shader compiler), at 540x960 and 1080x1920, each in
// a child process of this run; the game's gap over the minimal window is also split into
// anonymous memory and file pages.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BusyScreen.h"
#include "ChildReport.h"
#include "engine/app/Application.h"
#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GpuRenderer.h"
#include "engine/render/QuadMesh.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "state/Params.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;
using namespace bench;

// This thread's CPU seconds, for splitting a frame into its parts.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Milliseconds per frame of a part, next to the whole the benchmark reports.
benchmark::Counter PerFrameMs(double seconds) {
    return benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
}

fs::path TempProfile(const char* what) {
    fs::path p = fs::temp_directory_path() / ("vorna-bench-" + std::string(what) + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    return p;
}

AppOptions MenuOptions(bool headless) {
    AppOptions o;
    o.headless = headless;
    o.profile = TempProfile("profile");
    o.freshProfile = true;
    o.seed = 1;
    o.logEcho = 0;
    o.scene = "Main_menu";
    return o;
}

// --- the game's child process: its real window on the menu (the minimal one is window_minimal)

// The game opens its window at its own size; once it is on screen, an event about it (on
// the game's thread) sets the size measured.
int SizeGameWindow(void*, SDL_Event* e) {
    static bool done = false;
    if (!done && e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED)
        if (SDL_Window* w = SDL_GetWindowFromID(e->window.windowID)) {
            done = true;
            SDL_SetWindowSize(w, ChildWidth(), ChildWidth() * 16 / 9);
        }
    return 1;
}

}  // namespace

int GameWindowChild() {
    Application app(MenuOptions(false));
    SDL_InitSubSystem(SDL_INIT_EVENTS);  // a watch added before it would be refused
    SDL_AddEventWatch(SizeGameWindow, nullptr);
    ReportLater("game");
    return app.Run();
}

namespace {

// --- the drawing benchmarks

struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<GpuRenderer> gpu;
    std::string why;

    Display(int w, int h) {
        if (!std::getenv("DISPLAY")) {
            why = "no display: run under xvfb-run";
            return;
        }
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        int ow = 0, oh = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &ow, &oh);
        if (!renderer || ow != w || oh != h) {
            why = "no " + std::to_string(w) + "x" + std::to_string(h) + " window (screen too small?)";
            return;
        }
        gpu = GpuRenderer::Create(renderer, &why);
    }
    ~Display() {
        gpu.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// The floor any SDL program pays for this list: geometry, textures and layers all made
// in advance, each frame only the calls.
class Replay {
public:
    Replay(SDL_Renderer* r, const DrawList& list) : r_(r), list_(list) {
        pm_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                         SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                         SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        mul_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        for (const DrawItem& it : list.items) {
            Call c;
            c.kind = it.kind;
            if (it.kind == DrawItem::Kind::MaskBegin) {
                c.content = Target(list.width, list.height, pm_);
                c.coverage = Target(list.width, list.height, mul_);
            }
            if (it.kind != DrawItem::Kind::MaskEnd) {
                Mesh mesh;
                AppendQuadMesh(it.quad, it.kind == DrawItem::Kind::Sliced ? &it.slice : nullptr, mesh);
                const Color col = it.kind == DrawItem::Kind::MaskBegin ? Color::White() : it.color;
                for (const MeshVertex& m : mesh.vertices) {
                    const float k = col.a * m.coverage;
                    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
                    c.vertices.push_back({{m.x, m.y},
                                          {b(col.r * k), b(col.g * k), b(col.b * k), b(k)},
                                          {std::clamp(m.u, 0.f, 1.f), std::clamp(m.v, 0.f, 1.f)}});
                }
                c.indices = mesh.indices;
                c.texture = Upload(it);
            }
            calls_.push_back(std::move(c));
        }
    }
    ~Replay() {
        for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    }

    void Frame() {
        Calls();
        SDL_RenderPresent(r_);
    }

    // Everything up to the present.
    void Calls() {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 12, 12, 16, 255);
        SDL_RenderClear(r_);
        SDL_SetRenderDrawBlendMode(r_, pm_);
        std::vector<const Call*> open;
        const SDL_Rect all{0, 0, list_.width, list_.height};
        for (const Call& c : calls_) {
            switch (c.kind) {
                case DrawItem::Kind::MaskBegin:
                    SDL_SetRenderTarget(r_, c.coverage);
                    Clear();
                    SDL_RenderGeometry(r_, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                                       c.indices.data(), static_cast<int>(c.indices.size()));
                    SDL_SetRenderTarget(r_, c.content);
                    Clear();
                    open.push_back(&c);
                    break;
                case DrawItem::Kind::MaskEnd: {
                    const Call* m = open.back();
                    open.pop_back();
                    SDL_RenderCopy(r_, m->coverage, &all, &all);
                    SDL_SetRenderTarget(r_, open.empty() ? nullptr : open.back()->content);
                    SDL_RenderCopy(r_, m->content, &all, &all);
                    break;
                }
                default:
                    SDL_RenderGeometry(r_, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                                       c.indices.data(), static_cast<int>(c.indices.size()));
            }
        }
    }

private:
    struct Call {
        DrawItem::Kind kind;
        SDL_Texture* texture = nullptr;
        SDL_Texture *content = nullptr, *coverage = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    void Clear() {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderFillRect(r_, nullptr);
        SDL_SetRenderDrawBlendMode(r_, pm_);
    }
    SDL_Texture* Target(int w, int h, SDL_BlendMode mode) {
        SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetTextureBlendMode(t, mode);
        owned_.push_back(t);
        return t;
    }
    SDL_Texture* Upload(const DrawItem& it) {
        std::unique_ptr<PixelImage> img;
        const std::shared_ptr<const Texture> pixels = it.picture ? it.picture->Pixels() : nullptr;
        if (pixels && pixels->width > 0) {
            img = TextureCache::Premultiplied(*pixels);
        } else if (it.text) {
            const AlphaImage& a = it.outline ? it.text->Outline() : it.text->Fill();
            img = std::make_unique<PixelImage>();
            img->width = a.width;
            img->height = a.height;
            for (std::uint8_t v : a.alpha) img->pixels.push_back(v * 0x01010101u);
        }
        if (!img || img->width <= 0) return nullptr;
        SDL_Texture* t =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        SDL_UpdateTexture(t, nullptr, img->pixels.data(), img->width * 4);
        SDL_SetTextureBlendMode(t, pm_);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        owned_.push_back(t);
        return t;
    }

    SDL_Renderer* r_;
    const DrawList& list_;
    SDL_BlendMode pm_{}, mul_{};
    std::vector<Call> calls_;
    std::vector<SDL_Texture*> owned_;
};

// The screens, made once per run.
benchscreens::BusyScreen& Busy() {
    static benchscreens::BusyScreen screen;
    return screen;
}
World& BusyWorld() { return Busy().scene.world; }

World& MenuWorld() {
    static std::unique_ptr<Application> app = [] {
        Params::ResetForTests();
        auto a = std::make_unique<Application>(MenuOptions(true));
        std::string error;
        if (!a->Init(error) || !a->LoadFirstScene("Main_menu", error))
            std::fprintf(stderr, "menu: %s\n", error.c_str());
        for (int i = 0; i < 240; ++i) a->Frame();
        return a;
    }();
    return app->world();
}

// 0: the busy quiz, 1: the menu, 2: the busy quiz with the photograph behind its mask
// moving every frame, so the mask's layer is drawn again each time.
World& Screen(int which) { return which == 1 ? MenuWorld() : BusyWorld(); }

void Step(int which, int frame) {
    if (which == 2) Busy().masked->gameObject()->rect().anchoredPosition = {static_cast<float>(frame % 2), 0};
}

void BM_GameDrawing(benchmark::State& state) {
    const int w = static_cast<int>(state.range(1)), h = w * 16 / 9;
    World& world = Screen(static_cast<int>(state.range(0)));
    Display d(w, h);
    if (!d.gpu) {
        state.SkipWithError(("GPU drawing not available: " + d.why).c_str());
        return;
    }
    DrawListBuilder builder;
    DrawList list;
    for (int i = 0; i < 3; ++i) {  // uploads
        builder.Build(world, w, h, list);
        d.gpu->Submit(list);
        SDL_RenderPresent(d.renderer);
        builder.EndFrame();
    }
    // SDL queues the calls and hands them to GL in the present, so what comes before the
    // present is the game's own work; the present is the driver's (llvmpipe rasterises there).
    double build = 0, submit = 0, present = 0;
    int frame = 0;
    for (auto _ : state) {
        Step(static_cast<int>(state.range(0)), ++frame);
        const double t0 = ThreadCpuSeconds();
        builder.Build(world, w, h, list);
        const double t1 = ThreadCpuSeconds();
        d.gpu->Submit(list);
        builder.EndFrame();
        const double t2 = ThreadCpuSeconds();
        SDL_RenderPresent(d.renderer);
        const double t3 = ThreadCpuSeconds();
        build += t1 - t0;
        submit += t2 - t1;
        present += t3 - t2;
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    // What text takes of the uploaded textures: what glyph atlases could save at most.
    std::set<std::uint64_t> blocks;
    double textBytes = 0;
    for (const DrawItem& it : list.items)
        if (it.text && blocks.insert(it.textId * 2 + (it.outline ? 1 : 0)).second) {
            const AlphaImage& a = it.outline ? it.text->Outline() : it.text->Fill();
            textBytes += static_cast<double>(a.width) * a.height * 4;
        }
    state.counters["texture_mb"] = static_cast<double>(d.gpu->textureBytes()) / (1 << 20);
    state.counters["text_texture_mb"] = textBytes / (1 << 20);
    state.counters["build_ms"] = PerFrameMs(build);
    state.counters["submit_ms"] = PerFrameMs(submit);
    state.counters["ours_ms"] = PerFrameMs(build + submit);
    state.counters["present_ms"] = PerFrameMs(present);
}

void BM_MinimalSdl(benchmark::State& state) {
    const int w = static_cast<int>(state.range(1)), h = w * 16 / 9;
    World& world = Screen(static_cast<int>(state.range(0)));
    Display d(w, h);
    if (!d.gpu) {
        state.SkipWithError(("GPU drawing not available: " + d.why).c_str());
        return;
    }
    DrawListBuilder builder;
    DrawList list;
    builder.Build(world, w, h, list);
    Replay replay(d.renderer, list);
    replay.Frame();
    double calls = 0, present = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        replay.Calls();
        const double t1 = ThreadCpuSeconds();
        SDL_RenderPresent(d.renderer);
        const double t2 = ThreadCpuSeconds();
        calls += t1 - t0;
        present += t2 - t1;
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["ours_ms"] = PerFrameMs(calls);
    state.counters["present_ms"] = PerFrameMs(present);
}

BENCHMARK(BM_GameDrawing)
    ->ArgsProduct({{0, 1, 2}, {540, 1080}})
    ->ArgNames({"screen", "width"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalSdl)
    ->ArgsProduct({{0, 1}, {540, 1080}})
    ->ArgNames({"screen", "width"})
    ->Unit(benchmark::kMillisecond);

// Idle menu and memory, from the two child processes.
void BM_IdleMenuAndMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int width = static_cast<int>(state.range(0));
    auto run = [width](const char* child, double& cpu, long& rss, double& main, long& anon) {
        // The game's child is this program; the minimal ones are the SDL-only program beside it.
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const fs::path program = std::strcmp(child, "game") == 0 ? self : self.parent_path() / "window_minimal";
        const std::string cmd = std::string("VORNA_BENCH_CHILD=") + child +
                                " VORNA_BENCH_WIDTH=" + std::to_string(width) + " '" + program.string() + "'";
        FILE* p = popen(cmd.c_str(), "r");
        char what[32] = {};
        const bool ok =
            p && std::fscanf(p, "%31s cpu %lf rss %ld main %lf anon %ld", what, &cpu, &rss, &main, &anon) == 5;
        if (p) pclose(p);
        return ok;
    };
    for (auto _ : state) {
        double gameCpu = 0, minimalCpu = 0, gameMain = 0, minimalMain = 0;
        long gameRss = 0, minimalRss = 0, gameAnon = 0, minimalAnon = 0;
        double drawingCpu = 0, drawingMain = 0;
        long drawingRss = 0, drawingAnon = 0;
        if (!run("game", gameCpu, gameRss, gameMain, gameAnon) ||
            !run("minimal", minimalCpu, minimalRss, minimalMain, minimalAnon) ||
            !run("drawing", drawingCpu, drawingRss, drawingMain, drawingAnon)) {
            state.SkipWithError("a child window did not report");
            return;
        }
        state.counters["drawing_rss_mb"] = static_cast<double>(drawingRss) / 1024;
        // Whole process (GL worker threads, audio mixing included), and its game thread.
        state.counters["menu_cpu_pct"] = gameCpu * 100;
        state.counters["menu_game_thread_pct"] = gameMain * 100;
        state.counters["minimal_cpu_pct"] = minimalCpu * 100;
        state.counters["minimal_main_thread_pct"] = minimalMain * 100;
        state.counters["game_rss_mb"] = static_cast<double>(gameRss) / 1024;
        state.counters["minimal_rss_mb"] = static_cast<double>(minimalRss) / 1024;
        state.counters["rss_over_mb"] = static_cast<double>(gameRss - minimalRss) / 1024;
        // Over a program that draws at all, which pays the driver's shader compiler too.
        state.counters["rss_over_drawing_mb"] = static_cast<double>(gameRss - drawingRss) / 1024;
        // The same gap split: anonymous memory, and pages of files (the libraries' code).
        state.counters["anon_over_mb"] = static_cast<double>(gameAnon - minimalAnon) / 1024;
        state.counters["file_over_mb"] = static_cast<double>((gameRss - gameAnon) - (minimalRss - minimalAnon)) / 1024;
        state.counters["drawing_anon_mb"] = static_cast<double>(drawingAnon) / 1024;
    }
}
BENCHMARK(BM_IdleMenuAndMemory)->Arg(540)->Arg(1080)->ArgName("width")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vorna

// The game's child is this program run again with VORNA_BENCH_CHILD=game.
int main(int argc, char** argv) {
    if (std::getenv("VORNA_BENCH_CHILD")) return vorna::GameWindowChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
