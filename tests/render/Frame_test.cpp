// The frame as a whole: the canvas letter-boxed into any target size, the bars left dark,
// and screenshots written as PNG files that read back pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;
using scenekit::PixelAt;
using scenekit::Rgba;
using scenekit::Scene;

// Rows are stored from the top, four bytes to a pixel. The sizes are widened before they are
// multiplied, so the offset is not limited to the range of int. The caller must keep x and y
// inside the frame.
Rgba At(const Framebuffer& fb, int x, int y) {
    const std::uint8_t* p =
        fb.rgba.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Frame, CanvasIsLetterBoxedAndCentred) {
    struct Case {
        int width, height;
        int x0, y0, x1, y1;  // the canvas in the frame, exclusive ends
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the rest is split evenly.
    // For 1000 x 960 that is 0.5, so the canvas is 540 wide, the bars are (1000 - 540) / 2 = 230
    // each, and the canvas runs from 230 to 770.
    const Case cases[] = {
        {1080, 1920, 0, 0, 1080, 1920},
        {540, 960, 0, 0, 540, 960},
        {1000, 960, 230, 0, 770, 960},     // wider: bars left and right
        {1080, 2400, 0, 240, 1080, 2160},  // a tall phone: bars above and below
    };
    for (const Case& c : cases) {
        const Affine2 m = Renderer::CanvasToPixels(c.width, c.height);
        const Vec2 topLeft = m.Apply({0, 1920}), bottomRight = m.Apply({1080, 0});
        EXPECT_NEAR(topLeft.x, c.x0, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(topLeft.y, c.y0, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(bottomRight.x, c.x1, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(bottomRight.y, c.y1, 0.01) << c.width << "x" << c.height;

        // A white picture larger than the canvas fills the canvas and nothing else.
        Scene s;
        s.AddImage("Flood", {540, 960}, {3000, 3000}, Color::White());
        s.Install();
        const Framebuffer fb = s.Render(c.width, c.height);
        // Two opposite corners and the middle. The ends are exclusive, so the last canvas pixel is
        // one before x1 and y1.
        for (auto [x, y] :
             {std::pair{c.x0, c.y0}, std::pair{c.x1 - 1, c.y1 - 1}, std::pair{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2}}) {
            const Rgba px = At(fb, x, y);
            // 3 * 255, pure white, so even the corner pixels must not be blended with the bar.
            EXPECT_EQ(px.r + px.g + px.b, 765) << c.width << "x" << c.height << " canvas pixel " << x << "," << y;
        }
        if (c.x0 > 0) {
            // The pixels that touch the canvas on either side, 229 and 770 in the 1000-wide case,
            // so a picture spilling over by one pixel is caught. The limit of 120 allows a dark
            // colour that is not quite black.
            const Rgba bar = At(fb, c.x0 - 1, c.height / 2), other = At(fb, c.x1, c.height / 2);
            EXPECT_LT(bar.r + bar.g + bar.b, 120) << "left bar stays dark";
            EXPECT_LT(other.r + other.g + other.b, 120) << "right bar stays dark";
        }
        if (c.y0 > 0) {
            const Rgba bar = At(fb, c.width / 2, c.y0 - 1), other = At(fb, c.width / 2, c.y1);
            EXPECT_LT(bar.r + bar.g + bar.b, 120) << "top bar stays dark";
            EXPECT_LT(other.r + other.g + other.b, 120) << "bottom bar stays dark";
        }
    }
}

TEST(Frame, EmptySceneIsABlackCanvasInDarkBars) {
    Scene s;
    s.Install();
    const Framebuffer fb = s.Render(1000, 960);
    // At this size the canvas covers columns 230 to 769, so column 500 is canvas and column 10 is
    // bar.
    const Rgba canvas = At(fb, 500, 480), bar = At(fb, 10, 480);
    EXPECT_EQ(canvas.r + canvas.g + canvas.b, 0);
    EXPECT_EQ(canvas.a, 255);
    EXPECT_GT(bar.r + bar.g + bar.b, 0) << "the bars differ from the canvas";
    EXPECT_EQ(bar.a, 255);
}

TEST(Frame, CanvasPointsLandOnTheirPixels) {
    // Canvas y grows upwards, frame rows downwards.
    Scene s;
    s.AddImage("BottomLeft", {50, 50}, {100, 100}, Color(1, 0, 0, 1));
    s.AddImage("TopRight", {1030, 1870}, {100, 100}, Color(0, 0, 1, 1));
    s.Install();
    // At half scale each square covers 50 x 50 pixels: the red one rows 910 to 959 at the left,
    // the blue one rows 0 to 49 at the right. Pixel (10, 10) lies in neither, but would be red if
    // the picture were upside down.
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_EQ(At(fb, 10, 950).r, 255);
    EXPECT_EQ(At(fb, 530, 10).b, 255);
    EXPECT_EQ(At(fb, 10, 10).r + At(fb, 10, 10).b, 0);
}

TEST(Frame, InactiveObjectsAreNotDrawn) {
    Scene s;
    Image* img = s.AddImage("Hidden", {540, 960}, {400, 400}, Color::White());
    s.Install();
    img->gameObject()->SetActive(false);
    EXPECT_EQ(PixelAt(s.Render(540, 960), {540, 960}).r, 0);
    // The object has to be active again before its image is disabled, or the second check would
    // pass because of the first switch.
    img->gameObject()->SetActive(true);
    img->SetEnabled(false);
    EXPECT_EQ(PixelAt(s.Render(540, 960), {540, 960}).r, 0);
}

class SavePngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // the removal clears what an earlier process with the same id may have left.
        dir_ = fs::path(::testing::TempDir()) / ("vorna-png-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        Resources::ClearCache();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(SavePngTest, WritesAPngThatReadsBackExactly) {
    Scene s;
    s.AddImage("Swatch", {270, 480}, {300, 300}, Color(0.2f, 0.6f, 1, 1));
    s.AddText("Label", {540, 1500}, {900, 200}, "Screenshot 車", 80);
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    const fs::path file = dir_ / "shots" / "frame.png";  // the folder does not exist yet
    std::string error;
    ASSERT_TRUE(Renderer::SavePng(fb, file, &error)) << error;
    // No partial file may remain beside the finished one.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with a byte that is not text, followed by these three letters, so the
    // comparison begins at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    const auto decoded = Resources::Decode(file);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 540);
    ASSERT_EQ(decoded->height, 960);
    // PNG is lossless, so every byte must match, alpha included.
    EXPECT_EQ(decoded->rgba, fb.rgba);
}

TEST_F(SavePngTest, ReportsWhatCannotBeWritten) {
    std::string error;
    // Never given a size, so it has no pixels to write; the call must fail and say why.
    Framebuffer empty;
    EXPECT_FALSE(Renderer::SavePng(empty, dir_ / "empty.png", &error));
    EXPECT_FALSE(error.empty());
    Framebuffer fb;
    fb.Resize(4, 4);
    // SetUp only removes the folder, so it has to be made before a file can be put in it.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x";  // a file where a folder would have to be
    // Cleared so that the message checked below can only come from the second call. The frame
    // itself is valid this time, which leaves the path as the cause.
    error.clear();
    EXPECT_FALSE(Renderer::SavePng(fb, dir_ / "file" / "shot.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vorna
