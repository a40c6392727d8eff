// Images: colour and tint, fills, transforms, rounded corners and sprite alpha, checked
// at single pixels of a 540 x 960 frame (half the canvas).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/ui/Selectable.h"
#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

using scenekit::MakeSprite;
using scenekit::PixelAt;
using scenekit::Rgba;
using scenekit::Scene;

// Each case builds a fresh scene, sets image properties, calls Install, then Render, and compares
// a few chosen pixels with colours worked out by hand. Points are canvas units with y upwards. At
// 540 x 960 two units make one pixel, so samples keep some distance from the edges they test. The
// last two tests cover sliced images: one reads a frame at full canvas size, the other scans a
// whole area of frames at several sizes for dark seams.
constexpr Vec2 kCenter{540, 960};

// Alpha is not compared. The checks are non-fatal, so one wrong colour reports each channel that
// is off, tagged with the caller's label.
void ExpectNear(Rgba got, Rgba want, int tolerance, const std::string& where) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << where << ": r " << got.r << " want " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << where << ": g " << got.g << " want " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << where << ": b " << got.b << " want " << want.b;
}

bool IsBlack(Rgba c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// Left half red, right half blue; or top half red, bottom half blue.
Sprite Halves(bool leftRight) {
    // Row 0 is the top of the picture, so y < 32 is the upper half.
    return MakeSprite(leftRight ? "lr" : "tb", 64, 64, [leftRight](int x, int y) {
        return (leftRight ? x < 32 : y < 32) ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
}

TEST(ImageDrawing, SolidColourIsTintedByGroupAndControl) {
    enum class Extra { None, GroupHalf, DisabledButton, PressedButton, ButtonTintsOtherGraphic };
    struct Case {
        const char* name;
        Extra extra;
        Rgba want;
    };
    // The swatch is (1, 0.5, 0.25), so a factor f over black gives 255f, 127.5f and 63.75f.
    // Disabled, f is 0.7 x 0.55 = 0.385, which makes 98, 49 and 25; the pressed row corresponds to
    // f of about 0.82.
    const Case cases[] = {
        {"plain", Extra::None, {255, 128, 64}},
        {"group alpha 0.5", Extra::GroupHalf, {128, 64, 32}},
        // disabled tint 0.7 grey at alpha 0.55 over black
        {"disabled button", Extra::DisabledButton, {98, 49, 25}},
        {"pressed button", Extra::PressedButton, {209, 105, 52}},
        {"button tinting another graphic", Extra::ButtonTintsOtherGraphic, {255, 128, 64}},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject* parent = s.Add("Group", kCenter, {400, 400});
        Image* img = s.AddImage("Swatch", {0, 0}, {200, 200}, Color(1, 0.5f, 0.25f, 1), parent);
        if (c.extra == Extra::GroupHalf) parent->AddComponent<CanvasGroup>()->alpha = 0.5f;
        Button* button = nullptr;
        if (c.extra == Extra::DisabledButton || c.extra == Extra::PressedButton ||
            c.extra == Extra::ButtonTintsOtherGraphic) {
            button = img->gameObject()->AddComponent<Button>();
            button->interactable = c.extra != Extra::DisabledButton;
        }
        if (c.extra == Extra::ButtonTintsOtherGraphic) {
            // Disabled too, so a tint that went to the button's own image would show here as 98,
            // 49, 25. The other graphic lies away from the centre and cannot cover the sampled
            // pixel.
            button->interactable = false;
            button->targetGraphic = s.AddImage("Other", {300, 300}, {50, 50}, Color::White());
        }
        s.Install();
        if (c.extra == Extra::PressedButton) button->OnPointerDown({});
        ExpectNear(PixelAt(s.Render(540, 960), kCenter), c.want, 2, c.name);
    }
}

TEST(ImageDrawing, SpriteIsMultipliedByColour) {
    Scene s;
    Image* img = s.AddImage("Photo", kCenter, {300, 300}, Color(0.5f, 1, 1, 1));
    img->sprite = MakeSprite("grey", 8, 8, [](int, int) { return Rgba{200, 100, 50, 255}; });
    s.Install();
    ExpectNear(PixelAt(s.Render(540, 960), kCenter), {100, 100, 50}, 2, "centre");
}

TEST(ImageDrawing, TranslucentSpriteBlendsOverWhatIsBelow) {
    Scene s;
    s.AddImage("Below", kCenter, {400, 400}, Color::White());
    // Added after the white square, so drawn over it. Alpha 128/255 is about 0.502, which leaves
    // 255 x 0.498 = 127 of the white.
    Image* img = s.AddImage("Glass", kCenter, {300, 300}, Color::White());
    img->sprite = MakeSprite("glass", 8, 8, [](int, int) { return Rgba{0, 0, 0, 128}; });
    s.Install();
    ExpectNear(PixelAt(s.Render(540, 960), kCenter), {127, 127, 127}, 2, "centre");
}

TEST(ImageDrawing, LinearFillsCutFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Vec2 shown, cut;  // offsets from the image centre
    };
    // Origin 0 is the left or bottom edge, origin 1 the right or top one. Half of 400 units puts
    // the cut through the centre, 100 units from either sample.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {-100, 0}, {100, 0}},
        {FillMethod::Horizontal, 1, {100, 0}, {-100, 0}},
        {FillMethod::Vertical, 0, {0, -100}, {0, 100}},
        {FillMethod::Vertical, 1, {0, 100}, {0, -100}},
    };
    for (const Case& c : cases) {
        Scene s;
        Image* img = s.AddImage("Bar", kCenter, {400, 400}, Color(0, 1, 0, 1));
        img->filled = true;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = 0.5f;
        s.Install();
        const Framebuffer fb = s.Render(540, 960);
        const std::string where =
            "method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin);
        ExpectNear(PixelAt(fb, kCenter + c.shown), {0, 255, 0}, 2, where + " shown");
        EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + c.cut))) << where << " cut";
    }
}

// The amounts are multiples of a quarter, so the cuts fall on the axes and samples on the
// diagonals stay clear of them.
TEST(ImageDrawing, RadialFillSweepsFromItsOriginInItsDirection) {
    // Quadrant centres: 0 lower-left, 1 lower-right, 2 upper-right, 3 upper-left.
    const Vec2 quadrant[4] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        std::vector<int> filled;
    };
    // Origins 0 to 3 are six, three, twelve and nine o'clock. Three quarters clockwise from six
    // passes lower-left, upper-left and upper-right, hence {0, 3, 2}; the order inside a list does
    // not matter.
    const Case cases[] = {
        {0, true, 0.25f, {0}},   // from six o'clock towards nine
        {0, false, 0.25f, {1}},  // from six o'clock towards three
        {1, true, 0.25f, {1}},   // from three o'clock towards six
        {2, true, 0.25f, {2}},   // from twelve towards three
        {3, false, 0.25f, {0}},  // from nine towards six
        {0, true, 0.75f, {0, 3, 2}}, {2, false, 0.5f, {3, 0}}, {0, true, 1.f, {0, 1, 2, 3}}, {0, true, 0.f, {}},
    };
    for (const Case& c : cases) {
        Scene s;
        Image* img = s.AddImage("Timer", kCenter, {400, 400}, Color(1, 1, 0, 1));
        img->filled = true;
        img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        s.Install();
        const Framebuffer fb = s.Render(540, 960);
        for (int q = 0; q < 4; ++q) {
            const bool want = std::find(c.filled.begin(), c.filled.end(), q) != c.filled.end();
            const Rgba px = PixelAt(fb, kCenter + quadrant[q]);
            EXPECT_EQ(!IsBlack(px), want)
                << "origin " << c.origin << (c.clockwise ? " cw " : " ccw ") << c.amount << " quadrant " << q;
        }
    }
}

// These turns map the square onto itself, so both samples stay in the middle of a half and only
// the colours trade places. A half turn about x or y must show the picture mirrored, not hide it
// as a back face.
TEST(ImageDrawing, MirrorAndRotationMoveTheSpritesHalves) {
    const Vec2 left{-100, 0}, right{100, 0}, top{0, 100}, bottom{0, -100};
    struct Case {
        const char* name;
        bool leftRight;  // red|blue side by side, else red over blue
        Vec3 euler;
        Vec3 scale;
        Vec2 red, blue;  // where each half lands
    };
    // Positive z turns anticlockwise, so at 90 the red top lands on the left.
    const Case cases[] = {
        {"side by side", true, {0, 0, 0}, {1, 1, 1}, left, right},
        {"turned 180 about y", true, {0, 180, 0}, {1, 1, 1}, right, left},
        {"negative x scale", true, {0, 0, 0}, {-1, 1, 1}, right, left},
        {"red over blue", false, {0, 0, 0}, {1, 1, 1}, top, bottom},
        {"turned 90 (anticlockwise)", false, {0, 0, 90}, {1, 1, 1}, left, right},
        {"turned -90", false, {0, 0, -90}, {1, 1, 1}, right, left},
        {"turned 180", false, {0, 0, 180}, {1, 1, 1}, bottom, top},
        {"turned 180 about x", false, {180, 0, 0}, {1, 1, 1}, bottom, top},
    };
    for (const Case& c : cases) {
        Scene s;
        Image* img = s.AddImage("Car", kCenter, {400, 400}, Color::White());
        img->sprite = Halves(c.leftRight);
        img->gameObject()->rect().localEulerAngles = c.euler;
        img->gameObject()->rect().localScale = c.scale;
        s.Install();
        const Framebuffer fb = s.Render(540, 960);
        ExpectNear(PixelAt(fb, kCenter + c.red), {255, 0, 0}, 2, std::string(c.name) + ", red half");
        ExpectNear(PixelAt(fb, kCenter + c.blue), {0, 0, 255}, 2, std::string(c.name) + ", blue half");
    }
}

// Half a side is 200, so the tips reach 200 x 1.414 = 283 from the centre and 270 is just inside.
// The point (190, 190) has |x| + |y| = 380, beyond the diamond's 283.
TEST(ImageDrawing, RotatedSquareCoversItsTurnedShape) {
    Scene s;
    Image* img = s.AddImage("Diamond", kCenter, {400, 400}, Color::White());
    img->gameObject()->rect().localEulerAngles = {0, 0, 45};
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    // Turned by 45 degrees the corners of the old square are empty and the tips stick out.
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{190, 190})));
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{270, 0})));
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{0, -270})));
}

TEST(ImageDrawing, ScaleGrowsAboutThePivot) {
    Scene s;
    Image* img = s.AddImage("Pop", kCenter, {200, 200}, Color::White());
    // The half width grows from 100 to 200, so 180 becomes covered; the half height shrinks from
    // 100 to 50, so 70 becomes empty.
    img->gameObject()->rect().localScale = {2, 0.5f, 1};
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{180, 0})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{0, 70})));
}

TEST(ImageDrawing, RoundedCornersLeaveTheCornersEmpty) {
    Scene s;
    Image* img = s.AddImage("Button", kCenter, {400, 200}, Color::White());
    // The upper-right arc is centred 80 in from both sides, at (120, 20) from the middle. The
    // point (195, 95) is about 106 from there, outside the radius; (140, 60) is about 45, inside.
    img->cornerRadius = 80;
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{195, 95})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{-195, -95})));
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{0, 95})));    // middle of the top edge
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{195, 0})));   // middle of the right edge
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{140, 60})));  // inside the corner's arc
}

TEST(ImageDrawing, PreserveAspectLetterboxesTheSpriteInsideItsRect) {
    Scene s;
    Image* img = s.AddImage("Wide", kCenter, {400, 400}, Color::White());
    img->sprite = MakeSprite("wide", 40, 20, [](int, int) { return Rgba{255, 255, 255, 255}; });
    // A 2:1 picture in a 400 x 400 rect is drawn 400 x 200, leaving strips 100 units high above
    // and below, where the samples at 150 fall.
    img->preserveAspect = true;
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_FALSE(IsBlack(PixelAt(fb, kCenter + Vec2{180, 0})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{0, 150})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{0, -150})));
}

TEST(ImageDrawing, LargeSpriteDrawnSmallKeepsItsAverageColour) {
    // Fine stripes of a big picture must average out, not alias into one of the colours.
    Scene s;
    Image* img = s.AddImage("Stripes", kCenter, {100, 100}, Color::White());
    // 1024 texels over 50 frame pixels put about 20 stripes in each pixel, so picking a single
    // texel would give 0 or 255 instead of about 128.
    img->sprite = MakeSprite("stripes", 1024, 1024, [](int x, int) {
        return x % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    });
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    for (float dx : {-40.f, -30.f, -22.f, -11.f, 0.f, 7.f, 15.f, 25.f, 33.f}) {
        const Rgba px = PixelAt(fb, kCenter + Vec2{dx, 0});
        EXPECT_NEAR(px.r, 128, 20) << dx;
    }
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

TEST(ImageDrawing, NineSliceKeepsTheBorderBandAndStretchesTheMiddle) {
    // A 64 x 64 picture: a red band 16 texels wide around a blue middle.
    auto framed = [](int x, int y) {
        const bool band = x < 16 || x >= 48 || y < 16 || y >= 48;
        return band ? scenekit::Rgba{255, 0, 0, 255} : scenekit::Rgba{0, 0, 255, 255};
    };
    for (bool sliced : {true, false}) {
        scenekit::Scene s;
        Image* img = s.AddImage("Panel", {540, 960}, {800, 400}, Color::White());
        img->sprite = scenekit::MakeSprite("framed", 64, 64, framed);
        // A negative border turns slicing off, and the picture is stretched whole.
        img->sliceBorder = sliced ? 16 : -1;
        img->sliceScale = 2;  // the band shows 32 units wide
        s.Install();
        // At this size one canvas unit is one pixel. The panel's left edge is at 540 - 400 = 140,
        // and y 960 runs through its middle, clear of the top and bottom bands.
        const Framebuffer fb = s.Render(1080, 1920);
        // 20 units in from the left edge: inside a 32-unit band, outside a stretched one (200 units).
        const auto nearEdge = scenekit::PixelAt(fb, {140 + 20, 960});
        // 60 units in is past the sliced band but still inside the stretched one.
        const auto inner = scenekit::PixelAt(fb, {140 + 60, 960});
        EXPECT_GT(nearEdge.r, 200) << sliced;
        if (sliced) {
            EXPECT_GT(inner.b, 200);
            EXPECT_LT(inner.r, 50);
        } else {
            EXPECT_GT(inner.r, 200);  // stretched whole, the band is a quarter of the width
        }
        EXPECT_GT(scenekit::PixelAt(fb, {540, 960}).b, 200);
    }
}

}  // namespace
}  // namespace vorna

namespace vorna {
namespace {

// Pieces that each anti-alias their own edges leave a faint line where they meet unless
// those edges fall on whole pixels; a tablet's scale puts them between pixels.
TEST(ImageDrawing, NineSliceHasNoSeamsAtAnyScale) {
    struct Size {
        int width, height;
    };
    // One flat colour, so a darker pixel inside the panel must be background showing through a
    // join.
    const Sprite plain = scenekit::MakeSprite("plain", 40, 40, [](int, int) {
        return scenekit::Rgba{250, 250, 250, 255};
    });
    // The first size is exactly half the canvas; the others give fractional scales, such as 777 /
    // 1080 = 0.72.
    const Size sizes[] = {{540, 960}, {1536, 2048}, {1000, 1777}, {777, 1381}};
    for (const Size& size : sizes)
        for (float scale : {1.f, 1.37f, 2.9f}) {
            scenekit::Scene s;
            Image* img = s.AddImage("Panel", {540.3f, 960.7f}, {801.3f, 397.9f}, Color::White());
            img->sprite = plain;
            img->sliceBorder = 13;
            img->sliceScale = scale;
            s.Install();
            const Framebuffer fb = s.Render(size.width, size.height);
            // Every pixel well inside the panel, across both band joins, is the picture's own.
            const Affine2 m = Renderer::CanvasToPixels(size.width, size.height);
            // Canvas y points up and frame rows run down, so a is the upper-left corner and b the
            // lower-right. The rectangle starts 8 to 11 units inside the panel, less than the
            // narrowest band (13 units), so the scan crosses the joins on all four sides at each
            // slice scale.
            const Vec2 a = m.Apply({150, 1150}), b = m.Apply({930, 770});
            int dark = 0;
            for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
                for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                    const std::uint8_t* p =
                        fb.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) +
                                          static_cast<std::size_t>(x)) *
                                             4;
                    // The picture's 250 with a margin of 2 for rounding.
                    if (p[0] < 248 || p[1] < 248 || p[2] < 248) ++dark;
                }
            EXPECT_EQ(dark, 0) << size.width << "x" << size.height << " slice scale " << scale;
        }
}

}  // namespace
}  // namespace vorna
