// Fills transformed rectangles into the frame: solid, rounded, textured or alpha-only
// (text), cut by a fill, anti-aliased at the edges and clipped by a coverage layer.
// Everything is sampled by mapping target pixels back into the rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace vorna {

struct Framebuffer;

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
};

// Premultiplied RGBA8, one 32-bit word per pixel in memory order r, g, b, a.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// 8-bit coverage; also the form of a text block.
struct AlphaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// Coverage of one mask level in target pixels; zero outside `box`.
struct CoverageLayer {
    PixelRect box;
    std::vector<std::uint8_t> coverage;  // box-sized, row-major
    const std::uint8_t* Row(int y) const {
        return coverage.data() + static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(box.x1 - box.x0);
    }
};

// A rectangle in its own units and the map to target pixels. s and t run 0..1 across it
// (t upwards); only the part inside [s0, s1] x [t0, t1] is drawn.
struct Quad {
    Affine2 toPixels;
    Rect rect;
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    float cornerRadius = 0;  // in the rectangle's units
    bool radial = false;
    int radialOrigin = 0;  // 0 bottom, 1 right, 2 top, 3 left
    bool radialClockwise = true;
    float radialAmount = 1;
};

// Nine-slice: s positions (0..1 across the rectangle) where the sprite's bands meet and the
// texture coordinates they take; the same for t. Between them the mapping is linear.
struct SliceMap {
    float s[4] = {0, 0, 1, 1}, u[4] = {0, 0, 1, 1};
    float t[4] = {0, 0, 1, 1}, v[4] = {0, 0, 1, 1};
    bool operator==(const SliceMap&) const = default;
};

struct Paint {
    Color color = Color::White();       // multiplies the source; not premultiplied
    const PixelImage* image = nullptr;  // stretched over the whole rectangle
    const AlphaImage* alpha = nullptr;  // or an alpha mask tinted by `color`
    const SliceMap* slice = nullptr;    // the image in nine pieces rather than stretched
};

class Rasterizer {
public:
    Rasterizer(Framebuffer& target, PixelRect clip);

    // Blends the quad over the frame, clipped to `mask` when given.
    void Draw(const Quad& quad, const Paint& paint, const CoverageLayer* mask);
    // Writes the quad's coverage (source alpha x shape x parent) into `out`, replacing it.
    void DrawCoverage(const Quad& quad, const Paint& paint, const CoverageLayer* parent, CoverageLayer& out);

    // Texels per target pixel in the more squeezed direction, for choosing a level.
    static float Minification(const Quad& quad, int texWidth, int texHeight);

    // Sets pixels to r | g << 8 | b << 16 | a << 24, without blending.
    void FillRect(PixelRect r, std::uint32_t rgba);

    static std::uint32_t Pack(Color c);  // premultiplied, clamped

private:
    // Target pixels the quad can touch, inside the clip.
    PixelRect Bounds(const Quad& quad) const;

    Framebuffer& fb_;
    PixelRect clip_;
};

}  // namespace vorna
