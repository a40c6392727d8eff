// What a frame shows, decided once from the UI tree and handed to a back end that only
// submits it: the reference rasteriser for screenshots, the GPU for the window. Two lists
// that compare equal draw the same pixels, so an unchanged screen need not be drawn again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace vorna {

class Picture;
struct TextBlock;

bool operator==(const Quad& a, const Quad& b);
bool operator==(const Affine2& a, const Affine2& b);
bool operator==(const Rect& a, const Rect& b);
inline bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

struct DrawItem {
    enum class Kind : std::uint8_t {
        Shape,      // a picture, a plain or rounded rectangle, cut by a fill
        Sliced,     // a picture in nine pieces over `quad`
        Glyphs,     // a laid-out text block tinted by `color`
        MaskBegin,  // what follows up to the matching MaskEnd shows only inside `quad`'s shape
        MaskEnd,
    };
    Kind kind = Kind::Shape;
    PixelRect clip;  // the canvas, or beyond it on the sides a full-bleed element reaches
    Quad quad;
    Color color = Color::White();  // final tint, not premultiplied
    const Picture* picture = nullptr;
    std::uint64_t pictureVersion = 0;  // changes when the pixels behind `picture` do
    const TextBlock* text = nullptr;
    bool outline = false;  // the block's outline bitmap rather than its letters
    std::uint64_t textId = 0;
    SliceMap slice;

    bool operator==(const DrawItem& o) const;
};

struct DrawList {
    int width = 0, height = 0;
    Affine2 canvasToPixels;
    PixelRect canvas;  // outside it lies the letter-box
    std::vector<DrawItem> items;

    bool operator==(const DrawList& o) const = default;
};

// Texels per pixel of a nine-slice picture: its corner band's, whose texels keep their size.
float SliceMinification(const Quad& q, const SliceMap& m, int texWidth, int texHeight);

// The letter-box around the canvas and the canvas's own clear colour.
constexpr std::uint32_t kLetterboxRgba = 0xFF100C0Cu;  // r 12, g 12, b 16
constexpr std::uint32_t kCanvasClearRgba = 0xFF000000u;

}  // namespace vorna
