// The window draws through the GPU, screenshots through the reference rasteriser: every
// scene of the game, drawn both ways at a phone, a tablet and a landscape size, must show
// the same pixels within a small tolerance. Needs a display with OpenGL (scripts/test.sh
// runs the tests under Xvfb, Mesa's software GL); skips, saying so, without one.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GpuRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "fixtures/render/SceneKit.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

struct Difference {
    double mean = 0;      // mean of the largest channel difference per pixel
    double farShare = 0;  // share of pixels off by more than kFar
    int worst = 0;
};
constexpr int kFar = 48;

Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    const std::size_t n = a.size() / 4;
    std::size_t far = 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int m = 0;
        for (int c = 0; c < 3; ++c)
            m = std::max(m, std::abs(a[i * 4 + static_cast<std::size_t>(c)] - b[i * 4 + static_cast<std::size_t>(c)]));
        sum += m;
        if (m > kFar) ++far;
        d.worst = std::max(d.worst, m);
    }
    d.mean = n ? sum / static_cast<double>(n) : 0;
    d.farShare = n ? static_cast<double>(far) / static_cast<double>(n) : 0;
    return d;
}

// A hidden window and a GL renderer of the named driver, or the reason there is none.
class Gpu {
public:
    explicit Gpu(const char* driver) {
        if (!std::getenv("DISPLAY")) {
            why_ = "no display (DISPLAY unset; scripts/test.sh runs the tests under xvfb-run)";
            return;
        }
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Mesa keeps a few allocations to the end and its driver is unloaded before the
        // leak check runs; kept loaded, the check can name it (and tests/lsan.supp
        // excuses it).
        for (const char* lib : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        window_ = SDL_CreateWindow("gpu test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != driver) {
            why_ = std::string("no ") + driver + " renderer: " + SDL_GetError();
            return;
        }
        gpu_ = GpuRenderer::Create(renderer_, &why_);
    }
    ~Gpu() {
        gpu_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    explicit operator bool() const { return gpu_ != nullptr; }
    GpuRenderer& renderer() { return *gpu_; }
    const std::string& why() const { return why_; }

    // The list drawn into a texture of its size, read back as RGBA rows.
    std::vector<std::uint8_t> Draw(const DrawList& list) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(list.width) * static_cast<std::size_t>(list.height) * 4);
        SDL_Texture* target =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, list.width, list.height);
        if (!target) {
            ADD_FAILURE() << "no target: " << SDL_GetError();
            return px;
        }
        gpu_->Submit(list, target);
        SDL_SetRenderTarget(renderer_, target);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), list.width * 4), 0)
            << SDL_GetError();
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        return px;
    }

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<GpuRenderer> gpu_;
    std::string why_;
};

// One frame of a scene drawn by the window's renderer at 540 x 960 (its list left in `list`).
std::vector<std::uint8_t> DrawnFrame(Gpu& gpu, scenekit::Scene& s, DrawList& list) {
    s.renderer.builder().Build(s.world, 540, 960, list);
    std::vector<std::uint8_t> px = gpu.Draw(list);
    s.renderer.builder().EndFrame();
    return px;
}

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{540, 960}, {1536, 2048}, {1280, 720}};

// Both renderings side by side, for a look when they differ.
void Keep(const fs::path& file, const Framebuffer& reference, const std::vector<std::uint8_t>& gpu) {
    Framebuffer both;
    both.Resize(reference.width * 2, reference.height);
    for (int y = 0; y < reference.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(reference.width) * 4;
        std::copy_n(reference.rgba.begin() + static_cast<std::ptrdiff_t>(row), reference.width * 4,
                    both.rgba.begin() + static_cast<std::ptrdiff_t>(row * 2));
        std::copy_n(
            gpu.begin() + static_cast<std::ptrdiff_t>(row), reference.width * 4,
            both.rgba.begin() + static_cast<std::ptrdiff_t>(row * 2 + static_cast<std::size_t>(reference.width) * 4));
    }
    Renderer::SavePng(both, file, nullptr);
}

// `settled`: the screen also stands still and is drawn again.
void ExpectSame(Gpu& gpu, Renderer& reference, const World& world, const std::string& what, bool settled = true) {
    for (const Size& s : kSizes) {
        DrawList list;
        reference.builder().Build(world, s.width, s.height, list);
        Framebuffer ref;
        ref.Resize(s.width, s.height);
        reference.Submit(list, ref);
        const std::vector<std::uint8_t> px = gpu.Draw(list);
        // Standing still, the screen lets go of what it does not show and of decoded
        // pixels: drawn again, nothing may change.
        Difference packed;
        if (settled) {
            gpu.renderer().Settled(list);
            packed = Compare(px, gpu.Draw(list));
        }
        reference.builder().EndFrame();
        const Difference d = Compare(ref.rgba, px);
        const std::string name = what + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
        const bool ok = d.mean < 1.5 && d.farShare < 0.001;
        EXPECT_TRUE(ok) << name << ": mean difference " << d.mean << ", " << d.farShare * 100
                        << " % of pixels off by more than " << kFar << ", worst " << d.worst;
        EXPECT_LE(packed.worst, 2) << name << ": drawn again once settled, mean difference " << packed.mean;
        if (std::getenv("VORNA_KEEP_RENDERS"))
            std::printf("%s: mean %.3f, far %.4f %%, worst %d; settled: worst %d\n", name.c_str(), d.mean,
                        d.farShare * 100, d.worst, packed.worst);
        if (!ok || std::getenv("VORNA_KEEP_RENDERS")) {
            std::string file = name;
            for (char& c : file)
                if (c == ' ' || c == '/') c = '_';
            Keep(fs::path(::testing::TempDir()) / ("gpu-vs-reference-" + file + ".png"), ref, px);
        }
    }
}

std::vector<std::string> Scenes() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(VORNA_SOURCE_ASSETS) / "scenes"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A 300 x 200 picture with gradients and fine detail, to see sampling and masks by.
Sprite Photo() {
    return scenekit::MakeSprite("photo", 300, 200, [](int x, int y) {
        return scenekit::Rgba{x * 255 / 300, y * 255 / 200, (x ^ y) & 255, 255};
    });
}

class GpuMatchesReference : public ::testing::TestWithParam<const char*> {};

TEST_P(GpuMatchesReference, EveryScene) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    const std::vector<std::string> scenes = Scenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        test::GameHarness h;
        if (!h.Load(scene)) continue;
        // Settled, and caught mid-fade too: both are screens a player sees.
        h.Frames(6);
        Renderer reference;
        ExpectSame(gpu, reference, h.world(), scene + " arriving", false);
        h.Wait(3);
        ExpectSame(gpu, reference, h.world(), scene + " settled");
    }
}

// What the scenes may not show yet: rotation, mirroring, every fill, nested masks of both
// kinds, nine-slice at odd scales, full-bleed pictures, tints and outlined text.
TEST_P(GpuMatchesReference, EveryFeature) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    using scenekit::MakeSprite;
    using scenekit::Rgba;
    scenekit::Scene s;
    const Sprite photo = Photo();
    const Sprite disc = MakeSprite("disc", 64, 64, [](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
        return Rgba{255, 255, 255, d < 30 ? 255 : (d < 31 ? static_cast<int>((31 - d) * 255) : 0)};
    });
    const Sprite panel = MakeSprite("panel", 48, 48, [](int x, int y) {
        const bool edge = x < 6 || y < 6 || x > 41 || y > 41;
        return Rgba{edge ? 250 : 40, edge ? 200 : 60, edge ? 40 : 90, 255};
    });
    Image* bg = s.AddImage("Bg", {540, 960}, {1080, 1920}, Color::White());
    bg->sprite = photo;
    bg->fullBleed = true;
    Image* spin = s.AddImage("Spin", {250, 1600}, {300, 200}, Color(1, 0.8f, 0.8f, 0.9f));
    spin->sprite = photo;
    spin->gameObject()->rect().localEulerAngles = {0, 0, 33};
    Image* mirror = s.AddImage("Mirror", {800, 1600}, {300, 200}, Color::White());
    mirror->sprite = photo;
    mirror->gameObject()->rect().localScale = {-1, 1, 1};
    const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360};
    for (int i = 0; i < 6; ++i) {
        Image* f =
            s.AddImage("Fill", {150.f + 160.f * static_cast<float>(i), 1300}, {140, 140}, Color(0.2f, 0.9f, 0.4f, 1));
        if (i % 2)
            f->sprite = disc;
        else
            f->cornerRadius = 30;
        f->filled = true;
        f->fillMethod = methods[i / 2];
        f->fillOrigin = i % 4;
        f->fillAmount = 0.3f + 0.12f * static_cast<float>(i);
        f->fillClockwise = i % 3 != 0;
    }
    Image* sliced = s.AddImage("Panel", {540, 1000}, {937, 301}, Color::White());
    sliced->sprite = panel;
    sliced->sliceBorder = 12;
    sliced->sliceScale = 2.3f;
    Image* outer = s.AddImage("Outer", {540, 600}, {700, 400}, Color::White());
    outer->cornerRadius = 60;
    outer->gameObject()->AddComponent<Mask>();
    Image* inner = s.AddImage("Inner", {150, 0}, {400, 400}, Color::White(), outer->gameObject());
    inner->sprite = disc;
    inner->gameObject()->AddComponent<Mask>();
    Image* deep = s.AddImage("Deep", {-100, 0}, {800, 500}, Color::White(), inner->gameObject());
    deep->sprite = photo;
    // A plain rectangle masks as a clip where its edges fall on whole pixels (at 540 x 960),
    // through a layer elsewhere; a shaped mask inside it has a layer of its own box.
    Image* window = s.AddImage("Window", {300, 380}, {400, 240}, Color::White());
    window->gameObject()->AddComponent<Mask>();
    Image* through = s.AddImage("Through", {40, 0}, {600, 400}, Color::White(), window->gameObject());
    through->sprite = photo;
    Image* hole = s.AddImage("Hole", {90, 0}, {200, 200}, Color::White(), window->gameObject());
    hole->sprite = disc;
    hole->gameObject()->AddComponent<Mask>();
    s.AddImage("InHole", {0, 0}, {300, 300}, Color(0.9f, 0.3f, 0.3f, 1), hole->gameObject());
    Text* t = s.AddText("Words", {540, 250}, {900, 200}, "Masks, fills — Купе セダン", 70);
    t->outline = Color(0, 0, 0, 1);
    t->color = Color(1, 0.9f, 0.3f, 1);
    Text* tilted = s.AddText("Tilted", {540, 100}, {900, 100}, "Tilted text", 50);
    tilted->gameObject()->rect().localEulerAngles = {0, 0, -8};
    s.Install();
    ExpectSame(gpu, s.renderer, s.world, "features");
}

// What a mask drew is kept and copied while its items stay the same; any change inside
// it, to it, or to which masks come before it must draw it again, never show the old one.
TEST_P(GpuMatchesReference, MaskLayersFollowEveryChange) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    using scenekit::MakeSprite;
    using scenekit::Rgba;
    scenekit::Scene s;
    const Sprite photo = Photo();
    const Sprite other = MakeSprite("other", 300, 200, [](int x, int y) { return Rgba{255 - x / 2, 90, y, 255}; });
    Image* first = s.AddImage("First", {300, 1500}, {400, 300}, Color::White());
    first->cornerRadius = 50;
    first->gameObject()->AddComponent<Mask>();
    s.AddImage("FirstPhoto", {0, 0}, {500, 400}, Color::White(), first->gameObject())->sprite = photo;
    Image* outer = s.AddImage("Outer", {540, 800}, {700, 500}, Color::White());
    outer->cornerRadius = 60;
    outer->gameObject()->AddComponent<Mask>();
    Image* inner = s.AddImage("Inner", {120, 0}, {360, 360}, Color::White(), outer->gameObject());
    inner->cornerRadius = 180;
    inner->gameObject()->AddComponent<Mask>();
    Image* deep = s.AddImage("Deep", {-60, 0}, {600, 450}, Color::White(), inner->gameObject());
    deep->sprite = photo;
    Text* label = s.AddText("Label", {0, -200}, {600, 90}, "Behind the mask", 60, outer->gameObject());
    s.Install();

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"unchanged", [] {}},
        {"a tint deep inside", [&] { deep->color = Color(1, 0.4f, 0.4f, 1); }},
        {"another picture inside", [&] { deep->sprite = other; }},
        {"text inside", [&] { label->text = "Changed"; }},
        {"the inner mask moved",
         [&] {
             inner->gameObject()->rect().anchoredPosition = {-100, 40};
         }},
        {"the outer mask's shape", [&] { outer->cornerRadius = 10; }},
        {"a mask before it gone", [&] { first->gameObject()->SetActive(false); }},
        {"and back", [&] { first->gameObject()->SetActive(true); }},
    };
    DrawList list;
    for (const auto& c : changes) {
        for (int i = 0; i < 2; ++i) {  // the second frame from what the first kept
            c.change();
            s.renderer.builder().Build(s.world, 540, 960, list);
            Framebuffer ref;
            ref.Resize(list.width, list.height);
            s.renderer.Submit(list, ref);
            const Difference d = Compare(ref.rgba, gpu.Draw(list));
            s.renderer.builder().EndFrame();
            EXPECT_TRUE(d.mean < 1.5 && d.farShare < 0.001)
                << c.what << ", frame " << i << ": mean difference " << d.mean << ", worst " << d.worst;
        }
    }
}

// A list's rows scrolled out of its mask are not uploaded; copying the mask's kept layer
// must not upload them either.
TEST_P(GpuMatchesReference, AKeptMaskUploadsNothingOutOfSight) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    using scenekit::MakeSprite;
    using scenekit::Rgba;
    scenekit::Scene s;
    Image* viewport = s.AddImage("Viewport", {540, 960}, {600, 400}, Color::White());
    viewport->cornerRadius = 32;
    viewport->gameObject()->AddComponent<Mask>();
    Image* shown = s.AddImage("Shown", {0, 0}, {500, 300}, Color::White(), viewport->gameObject());
    shown->sprite = MakeSprite("shown", 256, 256, [](int x, int y) { return Rgba{x, y, 0, 255}; });
    Image* away = s.AddImage("Away", {0, -2000}, {500, 300}, Color::White(), viewport->gameObject());
    away->sprite = MakeSprite("away", 256, 256, [](int x, int y) { return Rgba{x, y, 200, 255}; });
    away->gameObject()->SetActive(false);
    s.Install();
    DrawList list;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            DrawnFrame(gpu, s, list);
        }
        return gpu.renderer().textureBytes();
    };
    const std::size_t before = frames(2);
    away->gameObject()->SetActive(true);  // a row below the viewport: the mask is drawn again, then kept
    EXPECT_EQ(frames(3), before);
}

// The backgrounds fill the screen and are held with their colour at half size: drawn 1:1
// they must still match the picture closely, thin lines and all, in far less memory.
TEST_P(GpuMatchesReference, BackgroundsHeldSmallerLookTheSame) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    for (const char* name : {"bg", "bg-2", "bg-3", "bg-4"}) {
        const fs::path file = fs::path(VORNA_GENERATED_ASSETS) / "images/bg" / (std::string(name) + ".png");
        scenekit::Scene s;
        Image* img = s.AddImage("Bg", {540, 960}, {1080, 1920}, Color::White());
        img->sprite = Sprite(name, Resources::PictureOf(file));
        s.Install();
        DrawList list;
        s.renderer.builder().Build(s.world, 1080, 1920, list);
        Framebuffer ref;
        ref.Resize(1080, 1920);
        s.renderer.Submit(list, ref);
        const std::size_t held = gpu.renderer().textureBytes();
        const std::vector<std::uint8_t> px = gpu.Draw(list);
        double squared = 0;
        for (std::size_t i = 0; i < px.size(); ++i)
            if (i % 4 != 3) squared += std::pow(px[i] - ref.rgba[i], 2);
        const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / static_cast<double>(px.size() / 4 * 3)));
        const Difference d = Compare(ref.rgba, px);
        EXPECT_GT(psnr, 38) << name;
        EXPECT_LT(d.farShare, 0.0001) << name << ", worst " << d.worst;
        EXPECT_LE(gpu.renderer().textureBytes() - held, 1080u * 1920u * 3 / 2) << name;
        if (std::getenv("VORNA_KEEP_RENDERS")) {
            std::printf("%s 1:1: PSNR %.1f dB, mean %.3f, worst %d\n", name, psnr, d.mean, d.worst);
            Keep(fs::path(::testing::TempDir()) / ("gpu-vs-reference-background-" + std::string(name) + ".png"), ref,
                 px);
        }
    }
}

// Once the window's pictures are on the GPU their decoded pixels go; a screenshot or a new
// level decodes them again, and nothing looks different for it.
TEST_P(GpuMatchesReference, PixelsLetGoOnceUploadedComeBackUnchanged) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    Framebuffer art;
    art.Resize(96, 64);
    for (std::size_t i = 0; i < art.rgba.size(); ++i) art.rgba[i] = static_cast<std::uint8_t>(i * 7 % 251);
    // One file per driver: the drivers' cases run side by side, and one removes its file.
    const fs::path file = fs::path(::testing::TempDir()) / ("vorna-picture-let-go-" + std::string(GetParam()) + ".png");
    ASSERT_TRUE(Renderer::SavePng(art, file, nullptr));
    scenekit::Scene s;
    Image* img = s.AddImage("Photo", {540, 960}, {900, 600}, Color::White());
    img->sprite = Sprite("photo", Resources::PictureOf(file));
    s.Install();
    const Picture& picture = *img->sprite.picture();

    auto referenceAt = [&](int w, int h) {
        Renderer fresh;  // nothing kept from an earlier draw
        DrawList list;
        fresh.builder().Build(s.world, w, h, list);
        Framebuffer fb;
        fresh.Submit(list, fb);
        return fb.rgba;
    };
    const std::vector<std::uint8_t> before = referenceAt(540, 960);
    DrawList list;
    s.renderer.builder().Build(s.world, 540, 960, list);
    gpu.Draw(list);
    EXPECT_TRUE(picture.holdsPixels()) << "kept until the screen settles";
    gpu.renderer().Settled(list);
    EXPECT_FALSE(picture.holdsPixels());
    EXPECT_EQ(referenceAt(540, 960), before) << "decoded again for a screenshot";

    // Drawn much smaller it needs a level not uploaded yet, made from pixels decoded again.
    picture.Release();
    img->gameObject()->rect().localScale = {0.05f, 0.05f, 1};
    ExpectSame(gpu, s.renderer, s.world, "a picture let go, drawn smaller");
    fs::remove(file);
}

// Text that changed before the screen settled is not kept on the GPU: with no frames
// drawn to age it out, it would stay for as long as the screen stands still.
TEST_P(GpuMatchesReference, ASettledScreenKeepsOnlyTheTexturesItShows) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    scenekit::Scene s;
    Text* count = s.AddText("Count", {540, 960}, {900, 200}, "0", 90);
    s.AddText("Title", {540, 1400}, {900, 200}, "Coins", 90);
    s.Install();
    DrawList list;
    for (int i = 0; i <= 30; ++i) {
        count->text = std::to_string(i * 37);
        DrawnFrame(gpu, s, list);
    }
    const std::size_t counting = gpu.renderer().textureBytes();
    s.renderer.builder().Build(s.world, 540, 960, list);
    const std::vector<std::uint8_t> shown = gpu.Draw(list);
    gpu.renderer().Settled(list);
    EXPECT_LT(gpu.renderer().textureBytes(), counting / 2) << "the counted-up numbers went";
    EXPECT_LE(Compare(shown, gpu.Draw(list)).worst, 2) << "and what shows is unchanged";
    s.renderer.builder().EndFrame();
}

// A closed popup is scaled to nothing: its pictures draw nothing and are not uploaded.
TEST_P(GpuMatchesReference, PicturesWithNoAreaAreNotUploaded) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    const Sprite icon = scenekit::MakeSprite("icon", 256, 256, [](int x, int y) {
        return scenekit::Rgba{x, y, 128, 255};
    });
    scenekit::Scene s;
    Image* popup = s.AddImage("Popup", {540, 960}, {600, 600}, Color::White());
    popup->gameObject()->rect().localScale = {0, 0, 1};
    s.AddImage("Icon", {0, 0}, {300, 300}, Color::White(), popup->gameObject())->sprite = icon;
    s.AddImage("Flat", {540, 300}, {300, 0}, Color::White())->sprite = icon;
    s.Install();
    DrawList list;
    DrawnFrame(gpu, s, list);
    EXPECT_EQ(gpu.renderer().textureBytes(), 0u);
}

// Letters are drawn glyph by glyph from shared pages: blocks that share letters hold them
// once. A see-through outline (its own colour, or a group fading) is drawn from the block's
// merged outline, as overlapping glyph outlines would darken between letters; text inside a
// shaped mask's layer keeps its alpha; tilted text keeps its outline.
TEST_P(GpuMatchesReference, TextFromSharedGlyphPages) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    {
        scenekit::Scene s;
        for (int i = 0; i < 12; ++i)
            s.AddText("Same", {540, 1850.f - 60.f * static_cast<float>(i)}, {1000, 60},
                      "Horsepower " + std::to_string(i), 44);
        s.Install();
        DrawList list;
        s.renderer.builder().Build(s.world, 540, 960, list);
        ASSERT_FALSE(list.items.empty());
        const TextBlock& one = *list.items.front().text;
        const std::size_t oneBlock = static_cast<std::size_t>(one.width) * static_cast<std::size_t>(one.height) * 4;
        gpu.Draw(list);
        gpu.renderer().Settled(list);
        s.renderer.builder().EndFrame();
        EXPECT_LT(gpu.renderer().textureBytes(), 3 * oneBlock) << "twelve blocks, one is " << oneBlock << " bytes";
    }
    {
        // Letters packed tight under a half-clear outline: where neighbours' outlines
        // overlap, two layers would show as dark knots.
        scenekit::Scene s;
        s.AddImage("Bg", {540, 960}, {1080, 1920}, Color::White());
        s.AddText("Tight", {540, 960}, {1060, 400}, "ff——ff", 220)->outline = Color(0, 0, 0, 0.5f);
        s.Install();
        DrawList list;
        s.renderer.builder().Build(s.world, 540, 960, list);
        Framebuffer ref;
        ref.Resize(540, 960);
        s.renderer.Submit(list, ref);
        const std::vector<std::uint8_t> px = gpu.Draw(list);
        s.renderer.builder().EndFrame();
        int off = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) off += std::abs(px[i] - ref.rgba[i]) > 16 ? 1 : 0;
        EXPECT_LT(off, 40) << "pixels off by more than 16 around the outlined letters";
    }
    scenekit::Scene s;
    s.AddImage("Bg", {540, 960}, {1080, 1920}, Color(0.9f, 0.85f, 0.7f, 1));
    Text* shadow = s.AddText("Shadow", {540, 1000}, {1000, 140}, "Wavy AV Tyre", 110);
    shadow->outline = Color(0, 0, 0, 0.75f);
    Text* fading = s.AddText("Fading", {540, 820}, {1000, 140}, "Fade out", 100);
    fading->outline = Color(0.1f, 0.1f, 0.4f, 1);
    fading->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text* tilted = s.AddText("Tilted", {540, 640}, {900, 140}, "Tilted outline", 80);
    tilted->outline = Color(0.6f, 0.1f, 0.1f, 1);
    tilted->gameObject()->rect().localEulerAngles = {0, 0, 12};
    Image* round = s.AddImage("Round", {540, 350}, {800, 300}, Color(1, 1, 1, 0.3f));
    round->cornerRadius = 80;
    round->gameObject()->AddComponent<Mask>();
    Text* inside = s.AddText("Inside", {0, 0}, {900, 200}, "In a layer", 120, round->gameObject());
    inside->color = Color(0.1f, 0.3f, 0.9f, 1);
    s.Install();
    ExpectSame(gpu, s.renderer, s.world, "text");
}

// A screen whose text changes size every frame adds a page a frame; past a few pages the
// frame's glyphs are packed afresh, and what shows is still right.
TEST_P(GpuMatchesReference, GlyphPagesRepackWhileTextKeepsChanging) {
    Gpu gpu(GetParam());
    if (!gpu) GTEST_SKIP() << "GPU drawing not available: " << gpu.why();
    scenekit::Scene s;
    Text* grow = s.AddText("Grow", {540, 960}, {1000, 400}, "Score 0", 40);
    s.AddText("Still", {540, 1500}, {1000, 200}, "Best lap", 60);
    s.Install();
    DrawList list;
    std::size_t largest = 0;
    for (int i = 0; i < 30; ++i) {
        grow->fontSize = 40 + 3 * i;
        grow->text = "Score " + std::to_string(i * 41);
        DrawnFrame(gpu, s, list);
        largest = std::max(largest, gpu.renderer().textureBytes());
    }
    EXPECT_LT(largest, 4u << 20) << "old pages go";
    ExpectSame(gpu, s.renderer, s.world, "text that kept changing");
}

INSTANTIATE_TEST_SUITE_P(Drivers, GpuMatchesReference, ::testing::Values("opengl", "opengles2"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace vorna
