// Masks: a subtree is cut to the mask object's own shape -- its rectangle or its sprite's
// alpha -- and nested masks cut to what they have in common.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

using scenekit::MakeSprite;
using scenekit::PixelAt;
using scenekit::Rgba;
using scenekit::Scene;

// Each test puts a Mask on an image, hangs a green picture under it that reaches past the mask,
// and reads pixels on both sides of the mask's edge. Green means the picture got through, black
// means it was cut. Root objects are placed in canvas units, children as offsets from their
// parent's centre, and sample points as offsets from kCenter. Masks and children are in place
// before Install, and Render comes last.
constexpr Vec2 kCenter{540, 960};
const Color kGreen(0, 1, 0, 1);

// The low red and blue limits keep a white or red mask graphic from passing for the picture.
bool IsGreen(Rgba c) { return c.g > 200 && c.r < 40 && c.b < 40; }
bool IsBlack(Rgba c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// An opaque disc filling the sprite, transparent corners.
Sprite Disc() {
    return MakeSprite("disc", 64, 64, [](int x, int y) {
        // 31.5 is the middle of texels 0..63. Drawn 400 units wide, the radius of 31 texels
        // becomes about 194 units, so a point 180 to the right is inside and (180, 180), about 255
        // away, is outside.
        const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
        return Rgba{255, 255, 255, d < 31 ? 255 : 0};
    });
}

TEST(MaskDrawing, RectangleMaskClipsItsChildren) {
    for (bool showGraphic : {false, true}) {
        Scene s;
        // The window reaches 200 sideways and 100 up, the picture 400 and 50. So (300, 0) is on
        // the picture but outside the window, and (0, 80) is in the window but above the picture.
        Image* window = s.AddImage("Window", kCenter, {400, 200}, Color(1, 0, 0, 1));
        window->gameObject()->AddComponent<Mask>()->showMaskGraphic = showGraphic;
        // Wider than the window, but not as tall: the window's own graphic shows above it.
        s.AddImage("Picture", {0, 0}, {800, 100}, kGreen, window->gameObject());
        s.Install();
        const Framebuffer fb = s.Render(540, 960);
        EXPECT_TRUE(IsGreen(PixelAt(fb, kCenter + Vec2{150, 0})));
        EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{300, 0}))) << "outside the window";
        const Rgba above = PixelAt(fb, kCenter + Vec2{0, 80});
        if (showGraphic)
            EXPECT_GT(above.r, 200) << "the mask's own graphic";
        else
            EXPECT_TRUE(IsBlack(above)) << "the mask's own graphic is hidden";
    }
}

TEST(MaskDrawing, SpriteMaskClipsToTheSpritesAlpha) {
    Scene s;
    Image* keyhole = s.AddImage("Keyhole", kCenter, {400, 400}, Color::White());
    keyhole->sprite = Disc();
    keyhole->gameObject()->AddComponent<Mask>();
    s.AddImage("Picture", {0, 0}, {400, 400}, kGreen, keyhole->gameObject());
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_TRUE(IsGreen(PixelAt(fb, kCenter)));
    EXPECT_TRUE(IsGreen(PixelAt(fb, kCenter + Vec2{180, 0})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{180, 180}))) << "transparent corner of the sprite";
}

TEST(MaskDrawing, NestedMasksIntersect) {
    Scene s;
    // Outer: the left half of the area; inner: the top half.
    Image* outer = s.AddImage("Outer", kCenter + Vec2{-100, 0}, {200, 400}, Color::White());
    outer->gameObject()->AddComponent<Mask>();
    // Offset from the outer mask's centre, this lands on canvas (540, 1060). The masks then share
    // x 340..540 and y 960..1160, and the green sample at (440, 1060) is the middle of that.
    Image* inner = s.AddImage("Inner", {100, 100}, {400, 200}, Color::White(), outer->gameObject());
    inner->gameObject()->AddComponent<Mask>();
    s.AddImage("Picture", {-100, -100}, {400, 400}, kGreen, inner->gameObject());
    s.Install();
    const Framebuffer fb = s.Render(540, 960);
    EXPECT_TRUE(IsGreen(PixelAt(fb, kCenter + Vec2{-100, 100})));
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{100, 100}))) << "outside the outer mask";
    EXPECT_TRUE(IsBlack(PixelAt(fb, kCenter + Vec2{-100, -100}))) << "outside the inner mask";
}

TEST(MaskDrawing, OnlyTheMasksSubtreeIsClipped) {
    for (bool enabled : {true, false}) {
        Scene s;
        Image* window = s.AddImage("Window", kCenter, {200, 200}, Color::White());
        window->gameObject()->AddComponent<Mask>()->SetEnabled(enabled);
        s.AddImage("Child", {0, 0}, {600, 100}, kGreen, window->gameObject());
        s.AddImage("Sibling", kCenter + Vec2{0, -300}, {600, 100}, kGreen);
        s.Install();
        const Framebuffer fb = s.Render(540, 960);
        // The child reaches 300 sideways and the window only 100, so green at 250 is right only
        // while the mask is disabled.
        EXPECT_EQ(IsGreen(PixelAt(fb, kCenter + Vec2{250, 0})), !enabled) << "child beyond the window";
        EXPECT_TRUE(IsGreen(PixelAt(fb, kCenter + Vec2{250, -300}))) << "a later sibling is not clipped";
    }
}

TEST(MaskDrawing, GrowingMaskRevealsMore) {
    // The mask quiz window grows in height over time; what it shows grows with it.
    Scene s;
    Image* window = s.AddImage("Window", kCenter, {400, 100}, Color::White());
    window->gameObject()->AddComponent<Mask>();
    s.AddImage("Picture", {0, 0}, {400, 800}, kGreen, window->gameObject());
    s.Install();
    EXPECT_TRUE(IsBlack(PixelAt(s.Render(540, 960), kCenter + Vec2{0, 150})));
    // Changed after Install and with no second one: the next Render must pick up the new size.
    // Half the height goes from 50 to 200, passing the sample at 150.
    window->rect().sizeDelta = {400, 400};
    EXPECT_TRUE(IsGreen(PixelAt(s.Render(540, 960), kCenter + Vec2{0, 150})));
}

}  // namespace
}  // namespace vorna
