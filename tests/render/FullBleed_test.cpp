// Backgrounds and shades marked full-bleed reach the window's edges at any aspect, on the
// sides where they touch the canvas's; everything else stays in the canvas, and a sheet
// parked beside the canvas stays out of sight.
#include <gtest/gtest.h>

#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

using scenekit::Rgba;

Rgba At(const Framebuffer& fb, int x, int y) {
    const std::uint8_t* p =
        fb.rgba.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool IsBar(Rgba c) { return c.r == 12 && c.g == 12 && c.b == 16; }

TEST(FullBleed, BackgroundsReachTheWindowEdgesAndTheRestStaysInTheCanvas) {
    struct Case {
        const char* what;
        int width, height;
        int barX, barY;  // a pixel in a letter-box bar
    };
    const Case cases[] = {
        {"tablet", 1536, 2048, 20, 1024},
        {"landscape", 1280, 720, 40, 360},
        {"tall phone", 1080, 2400, 540, 30},
    };
    for (const Case& c : cases) {
        for (bool bleed : {false, true}) {
            scenekit::Scene s;
            // A picture: it grows evenly, so its middle stays where it was.
            Image* bg = s.AddImage("Bg", {540, 960}, {1080, 1920}, Color::White());
            bg->sprite = scenekit::MakeSprite("bg", 9, 16, [](int, int) { return Rgba{40, 200, 90, 255}; });
            bg->fullBleed = bleed;
            // In the column: never beyond the canvas.
            s.AddImage("Column", {540, 960}, {3000, 400}, Color(1, 0, 0, 1));
            s.Install();
            const Framebuffer fb = s.Render(c.width, c.height);
            const Rgba bar = At(fb, c.barX, c.barY);
            if (bleed)
                EXPECT_EQ(bar.g, 200) << c.what << ": the background fills the bar";
            else
                EXPECT_TRUE(IsBar(bar)) << c.what << ": a plain image leaves the bar";
            const Vec2 mid = Renderer::CanvasToPixels(c.width, c.height).Apply({540, 960});
            EXPECT_EQ(At(fb, static_cast<int>(mid.x), static_cast<int>(mid.y)).r, 255) << c.what;
        }
    }
}

TEST(FullBleed, OnlyTheSidesOnTheCanvasEdgesLeaveIt) {
    // A landscape window: bars left and right of the column.
    scenekit::Scene s;
    // A shade stretched over a sheet parked beside the canvas, as a menu parks the sheet
    // it slides in.
    GameObject* sheet = s.Add("Sheet", {540 + 2400, 960}, {1080, 1920});
    Image* shade = s.AddImage("Shade", {0, 0}, {1080, 1920}, Color(1, 1, 1, 1), sheet);
    shade->fullBleed = true;
    // A top bar: its top, left and right sides are on the canvas's edges, its bottom is not.
    Image* top = s.AddImage("Top", {540, 1870}, {1080, 100}, Color(0, 0, 1, 1));
    top->fullBleed = true;
    s.Install();
    const Framebuffer fb = s.Render(1920, 1080);
    const Vec2 canvasRight = Renderer::CanvasToPixels(1920, 1080).Apply({1080, 0});
    for (int x = static_cast<int>(canvasRight.x) + 2; x < 1920; x += 97)
        EXPECT_TRUE(IsBar(At(fb, x, 540))) << "the parked shade stays out of the bar at x " << x;
    EXPECT_EQ(At(fb, 5, 5).b, 255) << "the top bar reaches the left window edge";
    EXPECT_EQ(At(fb, 1914, 5).b, 255) << "and the right one";
    EXPECT_TRUE(IsBar(At(fb, 5, 200))) << "but not down into the bar below it";
}

}  // namespace
}  // namespace vorna
