/*
 * Fills a transformed quad by mapping target pixels back into it. Setup turns the quad into two
 * linear functions, s and t, of the pixel position. Walk narrows each row to the pixels the shape
 * can touch, then splits it into edge runs, which compute coverage per pixel, and one interior
 * run, which skips that work. A source supplies colour at a 16.16 texture position, and a target
 * blends it into the frame or stores it as mask coverage. Colours are premultiplied throughout,
 * and the blend arithmetic depends on it.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Renderer.h"

namespace vorna {
namespace {

// Pixels are 32-bit words r | g << 8 | b << 16 | a << 24 (memory order r, g, b, a on
// little-endian machines). Two channels share one 32-bit multiply ("rb" and "ga" lanes).
constexpr std::uint32_t kLanes = 0x00FF00FFu;

// The per-pixel helpers must fold into the loops that call them.
#if defined(__GNUC__)
#define VORNA_INLINE inline __attribute__((always_inline))
#else
#define VORNA_INLINE inline
#endif

// Copying through memcpy avoids the alignment and aliasing rules that a cast from a byte pointer
// to a word pointer would break.
VORNA_INLINE std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
VORNA_INLINE void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// c * a / 255 on all four channels, rounded; a in 0..255.
VORNA_INLINE std::uint32_t Scale255(std::uint32_t c, std::uint32_t a) {
    // A lane peaks at 255 * 255 + 128 = 65153, and adding its own high byte still stays below
    // 65536, so nothing carries into the neighbour. For a channel of 200 and a = 128: 25600 + 128
    // = 25728, plus 100 is 25828, and the shift leaves 100, the rounded value of 100.4.
    std::uint32_t rb = (c & kLanes) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    // Green and alpha come down a byte for the multiply. Their results then already sit in the
    // upper byte of each lane, so masking replaces the last shift.
    std::uint32_t ga = ((c >> 8) & kLanes) * a + 0x00800080u;
    ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
    return rb | ga;
}

// The single-channel form of Scale255, with the same rounding; both arguments must be within
// 0..255.
VORNA_INLINE std::uint32_t Mul255(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Premultiplied source over the destination.
VORNA_INLINE std::uint32_t Over(std::uint32_t src, std::uint32_t dst) { return src + Scale255(dst, 255 - (src >> 24)); }

// a + (b - a) * f / 256 on all four channels; f in 0..256.
VORNA_INLINE std::uint32_t Lerp4(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // The two weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and cannot spill
    // into the next one.
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    const std::uint32_t ga = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ga;
}

inline float Clamp01f(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Good to about 1e-5 rad; the radial fill runs it once per pixel.
inline float FastAtan2(float y, float x) {
    // The polynomial only covers ratios 0..1, so the smaller side is divided by the larger and the
    // result is mirrored back: about pi/2 when y dominates, about pi for negative x, then by the
    // sign of y. The origin has no angle and yields 0, which also avoids 0 / 0.
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = std::max(ax, ay);
    if (mx == 0.f) return 0.f;
    const float a = std::min(ax, ay) / mx;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = 1.57079637f - r;
    if (x < 0) r = 3.14159274f - r;
    return y < 0 ? -r : r;
}

constexpr float kTwoPi = 6.28318531f;

// The quad as linear functions of the pixel position, ready to walk row by row.
struct Setup {
    // s = sA * x + sB * y + sC at the centre of pixel (x, y); t likewise.
    double sA = 0, sB = 0, sC = 0, tA = 0, tB = 0, tC = 0;
    // An upright quad 200 pixels wide has sA = 1/200 and sB = 0, so ks is 200. Under rotation the
    // length of the gradient keeps this the distance at right angles to the edge.
    float ks = 0, kt = 0;  // target pixels per unit of s (t) across its edges
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    float width = 0, height = 0, pxPerUnit = 1;
    float radius = 0, rs = 0, rt = 0;
    bool radial = false, clockwise = true;
    float radialStart = 0, radialSweep = kTwoPi;

    // Returns false when there is nothing to draw; the other fields may then be only partly
    // filled, so callers must stop.
    bool Init(const Quad& q) {
        width = q.rect.max.x - q.rect.min.x;
        height = q.rect.max.y - q.rect.min.y;
        const float det = q.toPixels.Determinant();
        // Written as negated comparisons so that NaN sizes and determinants are rejected too. The
        // later divisions and the inverse rely on this test.
        if (!(width > 1e-6f) || !(height > 1e-6f) || !(std::fabs(det) > 1e-12f)) return false;
        s0 = std::max(0.f, q.s0);
        s1 = std::min(1.f, q.s1);
        t0 = std::max(0.f, q.t0);
        t1 = std::min(1.f, q.t1);
        if (!(s1 > s0) || !(t1 > t0)) return false;
        const Affine2 inv = q.toPixels.Inverse();
        // Pixel centres sit at +0.5.
        sA = inv.a / width;
        sB = inv.c / width;
        // Adding half a step in x and y here lets the loops pass whole pixel numbers and still
        // sample at the centre.
        sC = (inv.tx - q.rect.min.x) / width + 0.5 * (sA + sB);
        tA = inv.b / height;
        tB = inv.d / height;
        tC = (inv.ty - q.rect.min.y) / height + 0.5 * (tA + tB);
        ks = static_cast<float>(1.0 / std::sqrt(sA * sA + sB * sB));
        kt = static_cast<float>(1.0 / std::sqrt(tA * tA + tB * tB));
        // The square root of the area scale: exact for uniform scaling, an average when the two
        // axes are scaled differently.
        pxPerUnit = std::sqrt(std::fabs(det));
        // Limited to half the shorter side so that opposite corners meet at most and do not
        // overlap.
        radius = std::min(q.cornerRadius, 0.5f * std::min(width, height));
        if (radius < 0) radius = 0;
        rs = radius / width;
        rt = radius / height;
        // An amount of 1 or more drops the radial path altogether, so a full fill has no seam at
        // its start angle and keeps the fast interior run.
        radial = q.radial && q.radialAmount < 1.f;
        if (q.radial && q.radialAmount <= 0.f) return false;
        if (radial) {
            // Angles run anticlockwise from the right with t pointing up, so bottom is -pi/2 and
            // top is pi/2. The clamp keeps an out-of-range origin from indexing past the table.
            static constexpr float kStart[4] = {-1.57079637f, 0.f, 1.57079637f, 3.14159274f};
            radialStart = kStart[std::clamp(q.radialOrigin, 0, 3)];
            radialSweep = q.radialAmount * kTwoPi;
            clockwise = q.radialClockwise;
        }
        return true;
    }

    // Coverage 0..1 of the shape at (s, t), anti-aliased over about one pixel.
    float CoverageAt(float s, float t) const {
        // The distance to the nearer edge in pixels, shifted by half: a centre on the edge gets
        // 0.5, half a pixel inside gets 1, half a pixel outside gets 0. Walk derives its run
        // limits from these same half pixels.
        float cs = std::min(s - s0, s1 - s) * ks + 0.5f;
        float ct = std::min(t - t0, t1 - t) * kt + 0.5f;
        float cov = Clamp01f(cs) * Clamp01f(ct);
        if (cov <= 0.f) return 0.f;
        if (radius > 0) {
            // Measured from the whole rectangle, not from s0..t1, so a cut quad keeps its rounding
            // only at the original corners and ends in a straight edge at the cut. Both values are
            // positive only inside a corner square, where distance to the arc's centre decides.
            const float qx = std::fabs((s - 0.5f) * width) - (0.5f * width - radius);
            const float qy = std::fabs((t - 0.5f) * height) - (0.5f * height - radius);
            if (qx > 0 && qy > 0) {
                const float d = (std::sqrt(qx * qx + qy * qy) - radius) * pxPerUnit;
                cov = std::min(cov, Clamp01f(0.5f - d));
            }
        }
        if (radial) {
            // The angle is taken in the rectangle's own 0..1 space, so a quarter fill is
            // exactly one quadrant whatever the aspect.
            const float nx = s - 0.5f, ny = t - 0.5f;
            float a = FastAtan2(ny, nx) - radialStart;
            // Positive angles turn anticlockwise, so a clockwise sweep is measured by negating.
            // Example: starting at the bottom, the left direction gives pi + pi/2 = 3pi/2, negated
            // and wrapped to pi/2, which is exactly where a clockwise quarter fill ends.
            if (clockwise) a = -a;
            a = std::fmod(a, kTwoPi);
            if (a < 0) a += kTwoPi;
            // The distance from the centre in pixels turns an angle difference into an arc length,
            // so the cut edges stay about one pixel soft near the centre and far from it.
            const float r = std::sqrt(nx * nx * width * width + ny * ny * height * height) * pxPerUnit;
            // Signed distance to the nearer end of the sweep, positive inside and negative
            // outside; the outside case also looks across the wrap at 2pi back to the start.
            const float d =
                a <= radialSweep ? std::min(a, radialSweep - a) * r : -std::min(a - radialSweep, kTwoPi - a) * r;
            cov *= Clamp01f(d + 0.5f);
        }
        return cov;
    }
};

// Narrows [xa, xb) to the pixels where f0 + fa * x lies in [lo, hi].
void Narrow(double f0, double fa, double lo, double hi, int& xa, int& xb) {
    // With f0 = 0, fa = 0.1 and limits 0.25..0.75 the crossings are 2.5 and 7.5, so pixels 3 to 7
    // remain and the range becomes [3, 8). An empty result has xa == xb, but that position may lie
    // beyond the old xb, so callers should test for emptiness before using it.
    if (xa >= xb) return;
    // The value is practically constant along the row, so the whole range is kept or dropped;
    // dividing by fa would blow up.
    if (std::fabs(fa) < 1e-12) {
        if (f0 < lo || f0 > hi) xb = xa;
        return;
    }
    double x0 = (lo - f0) / fa, x1 = (hi - f0) / fa;
    if (x0 > x1) std::swap(x0, x1);
    // A nearly flat slope can put the crossings far outside the int range, where the casts below
    // would be undefined. One pixel of slack on either side still lets the range come out empty.
    x0 = std::clamp(x0, static_cast<double>(xa) - 1, static_cast<double>(xb) + 1);
    x1 = std::clamp(x1, static_cast<double>(xa) - 1, static_cast<double>(xb) + 1);
    xa = std::max(xa, static_cast<int>(std::ceil(x0)));
    xb = std::min(xb, static_cast<int>(std::floor(x1)) + 1);
    if (xb < xa) xb = xa;
}

// --- sources: what colour a pixel of the quad has before coverage

struct SolidSource {
    // Tells Walk to leave the texture position at zero, since the colour is the same everywhere.
    static constexpr bool kSampled = false;
    static constexpr int w = 1, h = 1;
    std::uint32_t color;
    VORNA_INLINE std::uint32_t At(std::int64_t, std::int64_t) const { return color; }
};

// The four texels around a 16.16 fixed-point sample point, clamped to the picture, and
// the weights between them.
struct BilinearTaps {
    int xa, xb, ya, yb;
    std::uint32_t fx, fy;
};

VORNA_INLINE BilinearTaps TapsAt(std::int64_t u, std::int64_t v, int w, int h) {
    // The right shift rounds down for negative positions too: -0.25 gives texel -1 with fraction
    // 0.75, and both taps clamp to texel 0, so the border texel extends outwards.
    const int x = static_cast<int>(u >> 16), y = static_cast<int>(v >> 16);
    return {std::clamp(x, 0, w - 1),
            std::clamp(x + 1, 0, w - 1),
            std::clamp(y, 0, h - 1),
            std::clamp(y + 1, 0, h - 1),
            static_cast<std::uint32_t>((u >> 8) & 0xFF),
            static_cast<std::uint32_t>((v >> 8) & 0xFF)};
}

struct ImageSource {
    static constexpr bool kSampled = true;
    const std::uint32_t* px;
    int w, h;
    // A scale of 256 rather than 255 makes full strength exact: 255 * 256 >> 8 is 255 again.
    std::uint32_t mr, mg, mb, ma;  // premultiplied tint, 0..256
    bool tinted;
    VORNA_INLINE std::uint32_t At(std::int64_t u, std::int64_t v) const {
        const BilinearTaps t = TapsAt(u, v, w, h);
        const std::uint32_t* ra = px + static_cast<std::ptrdiff_t>(t.ya) * w;
        const std::uint32_t* rb = px + static_cast<std::ptrdiff_t>(t.yb) * w;
        const std::uint32_t c = Lerp4(Lerp4(ra[t.xa], ra[t.xb], t.fx), Lerp4(rb[t.xa], rb[t.xb], t.fx), t.fy);
        if (!tinted) return c;
        const std::uint32_t r = ((c & 0xFF) * mr) >> 8;
        const std::uint32_t g = (((c >> 8) & 0xFF) * mg) >> 8;
        const std::uint32_t b = (((c >> 16) & 0xFF) * mb) >> 8;
        const std::uint32_t a = ((c >> 24) * ma) >> 8;
        return r | g << 8 | b << 16 | a << 24;
    }
};

struct AlphaSource {
    static constexpr bool kSampled = true;
    const std::uint8_t* px;
    int w, h;
    std::uint32_t color;  // premultiplied
    VORNA_INLINE std::uint32_t At(std::int64_t u, std::int64_t v) const {
        const BilinearTaps t = TapsAt(u, v, w, h);
        const std::uint8_t* ra = px + static_cast<std::ptrdiff_t>(t.ya) * w;
        const std::uint8_t* rb = px + static_cast<std::ptrdiff_t>(t.yb) * w;
        // Both passes keep full precision until the single shift by 16; the peak, 255 * 65536,
        // fits 32 bits.
        const std::uint32_t top = ra[t.xa] * (256 - t.fx) + ra[t.xb] * t.fx;
        const std::uint32_t bot = rb[t.xa] * (256 - t.fx) + rb[t.xb] * t.fx;
        const std::uint32_t a = (top * (256 - t.fy) + bot * t.fy) >> 16;
        return a == 0 ? 0 : Scale255(color, a);
    }
};

// A nine-slice picture as one quad: the sample point is remapped band by band, so the
// pieces meet inside pixels without seams at any scale.
struct SlicedSource {
    static constexpr bool kSampled = true;
    ImageSource image;
    // Must equal the size of `image`: Walk scales texture positions by these, and At uses them to
    // undo that scaling.
    int w, h;
    SliceMap map;

    // Finds the band holding x and maps it linearly. With from = {0, 0.1, 0.9, 1} and to = {0,
    // 0.25, 0.75, 1}, x = 0.05 lands halfway through the first band and gives 0.125. Positions
    // outside the ends continue the slope of the outer band.
    static double Remap(double x, const float* from, const float* to) {
        int i = 0;
        while (i < 2 && x > from[i + 1]) ++i;
        const double span = from[i + 1] - from[i];
        // A band of zero width, as a sprite without a border has, would divide by zero; its far
        // end is used instead.
        if (span <= 0) return to[i + 1];
        return to[i] + (x - from[i]) * (to[i + 1] - to[i]) / span;
    }
    VORNA_INLINE std::uint32_t At(std::int64_t u, std::int64_t v) const {
        // Undoes the fixed-point mapping made by Walk, including the half texel and the flip of v,
        // because the slice positions are given in s and t.
        const double s = (static_cast<double>(u) / 65536.0 + 0.5) / w;
        const double t = 1.0 - (static_cast<double>(v) / 65536.0 + 0.5) / h;
        const double su = Remap(s, map.s, map.u), tv = Remap(t, map.t, map.v);
        return image.At(static_cast<std::int64_t>(std::llround((su * w - 0.5) * 65536.0)),
                        static_cast<std::int64_t>(std::llround(((1.0 - tv) * h - 0.5) * 65536.0)));
    }
};

// --- destinations

struct BlendTarget {
    std::uint8_t* row;  // pixel x at row + 4 * x
    VORNA_INLINE void Put(int x, std::uint32_t src, std::uint32_t cov) {
        if (cov < 255) src = Scale255(src, cov);
        // A fully transparent source leaves the pixel alone, and an opaque one replaces it without
        // reading it. In between, Over cannot overflow a channel, because a premultiplied channel
        // is no larger than its alpha.
        if (src == 0) return;
        std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
        Store32(p, (src >> 24) == 255 ? src : Over(src, Load32(p)));
    }
};

struct CoverageTarget {
    std::uint8_t* row;  // pixel x at row[x]
    VORNA_INLINE void Put(int x, std::uint32_t src, std::uint32_t cov) {
        // Stores rather than blends. Pixels that the run loops skip are not written, so the layer
        // has to be zeroed beforehand.
        row[x] = static_cast<std::uint8_t>(Mul255(src >> 24, cov));
    }
};

// The row loops take everything by value: the frame is written through a byte pointer,
// which may alias anything reachable by reference and would force reloads per pixel.
template <class Source, class Target, bool kMasked>
void EdgeRun(const Setup S, const Source src, Target dst, const std::uint8_t* mrow, int from, int to, double sRow,
             double tRow, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
    for (int x = from; x < to; ++x, u += du, v += dv) {
        // Recomputed from x instead of being stepped, so no float error builds up along the row;
        // only the texture position is stepped, in integers.
        const float s = static_cast<float>(sRow + S.sA * x);
        const float t = static_cast<float>(tRow + S.tA * x);
        std::uint32_t cov = static_cast<std::uint32_t>(S.CoverageAt(s, t) * 255.f + 0.5f);
        if constexpr (kMasked) cov = Mul255(cov, mrow[x]);
        if (cov == 0) continue;
        dst.Put(x, src.At(u, v), cov);
    }
}

#if defined(__SSE2__)
// c * a / 255 on 16-bit lanes, rounded exactly like Scale255.
VORNA_INLINE __m128i Scale255x(__m128i c, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Pictures are most of the pixels of a screen: bilinear filtering, tint and blending
// with two texels per 128-bit register. Texels at the picture's border take the
// scalar path, which clamps.
template <bool kMasked>
void ImageInterior(const ImageSource src, BlendTarget dst, const std::uint8_t* mrow, int from, int to, std::int64_t u,
                   std::int64_t v, std::int64_t du, std::int64_t dv) {
    const __m128i zero = _mm_setzero_si128();
    const auto m16 = [](std::uint32_t m) { return static_cast<short>(m); };
    const __m128i tint = _mm_setr_epi16(m16(src.mr), m16(src.mg), m16(src.mb), m16(src.ma), 0, 0, 0, 0);
    // A position passes only if the texel to the right and the row below also exist, since four
    // texels are read without clamping. Comparing as unsigned sends negative positions, which
    // become huge, to the scalar path too; a picture one texel wide or high has limit 0 and goes
    // there entirely.
    const std::uint64_t limU = src.w > 1 ? static_cast<std::uint64_t>(src.w - 1) << 16 : 0;
    const std::uint64_t limV = src.h > 1 ? static_cast<std::uint64_t>(src.h - 1) << 16 : 0;
    for (int x = from; x < to; ++x, u += du, v += dv) {
        std::uint32_t cov = 255;
        if constexpr (kMasked) {
            cov = mrow[x];
            if (cov == 0) continue;
        }
        if (static_cast<std::uint64_t>(u) >= limU || static_cast<std::uint64_t>(v) >= limV) {
            dst.Put(x, src.At(u, v), cov);
            continue;
        }
        const std::uint32_t* ra = src.px + static_cast<std::ptrdiff_t>(v >> 16) * src.w + (u >> 16);
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra + src.w)), zero);
        // Weights have 7 bits here, not 8: a difference of 255 times 127 is 32385 and fits a
        // signed 16-bit lane, while 255 * 255 would not.
        const __m128i fy = _mm_set1_epi16(static_cast<short>((v >> 9) & 0x7F));
        const __m128i fx = _mm_set1_epi16(static_cast<short>((u >> 9) & 0x7F));
        // Blends both columns vertically at once. The arithmetic shift keeps falling differences
        // correct: from 200 to 100 at weight 64 gives -6400 >> 7 = -50, hence 150.
        const __m128i col = _mm_add_epi16(a, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), fy), 7));
        // Brings the right texel down beside the left one. From here on only the low four lanes
        // matter; the final store takes just the low 32 bits.
        const __m128i right = _mm_srli_si128(col, 8);
        __m128i c = _mm_add_epi16(col, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, col), fx), 7));
        if (src.tinted) c = _mm_srli_epi16(_mm_mullo_epi16(c, tint), 8);
        if (cov < 255) c = Scale255x(c, _mm_set1_epi16(static_cast<short>(cov)));
        // Lane 3 is alpha after tint and coverage, so the skip and the opaque shortcut see the
        // final value.
        const int sa = _mm_extract_epi16(c, 3);
        if (sa == 0) continue;
        std::uint8_t* p = dst.row + static_cast<std::ptrdiff_t>(x) * 4;
        if (sa < 255) {
            const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(p))), zero);
            c = _mm_add_epi16(c, Scale255x(d, _mm_set1_epi16(static_cast<short>(255 - sa))));
        }
        Store32(p, static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, c))));
    }
}
#endif

template <class Source, class Target, bool kMasked>
void InteriorRun(const Source src, Target dst, const std::uint8_t* mrow, int from, int to, std::int64_t u,
                 std::int64_t v, std::int64_t du, std::int64_t dv) {
#if defined(__SSE2__)
    // Only pictures blended into the frame have a vector path; sliced pictures, alpha images and
    // mask layers take the scalar loop below.
    if constexpr (std::is_same_v<Source, ImageSource> && std::is_same_v<Target, BlendTarget>) {
        ImageInterior<kMasked>(src, dst, mrow, from, to, u, v, du, dv);
        return;
    }
#endif
    // An opaque colour without a mask needs neither coverage nor the old pixel, so the run becomes
    // plain stores.
    if constexpr (std::is_same_v<Source, SolidSource> && std::is_same_v<Target, BlendTarget> && !kMasked) {
        if ((src.color >> 24) == 255) {
            for (int x = from; x < to; ++x) Store32(dst.row + static_cast<std::ptrdiff_t>(x) * 4, src.color);
            return;
        }
    }
    for (int x = from; x < to; ++x, u += du, v += dv) {
        std::uint32_t cov = 255;
        if constexpr (kMasked) {
            cov = mrow[x];
            if (cov == 0) continue;
        }
        dst.Put(x, src.At(u, v), cov);
    }
}

template <class Source, class Target, bool kMasked>
void Walk(const Setup& S, const Source& src, PixelRect box, const CoverageLayer* mask, Target (*rowAt)(void*, int),
          void* ctx) {
    // Half a pixel expressed in s and t. Beyond the shape's limits by this much coverage is 0, and
    // inside them by this much it is 1, which gives both the outer and the inner run.
    const float es = 0.5f / S.ks, et = 0.5f / S.kt;
    // Texture coordinates in 16.16, texel centres at integers.
    const double tw = Source::kSampled ? static_cast<double>(src.w) : 0;
    const double th = Source::kSampled ? static_cast<double>(src.h) : 0;
    const std::int64_t du = static_cast<std::int64_t>(std::llround(S.sA * tw * 65536.0));
    // Negative because v runs down the picture while t runs up the rectangle.
    const std::int64_t dv = static_cast<std::int64_t>(std::llround(-S.tA * th * 65536.0));
    for (int y = box.y0; y < box.y1; ++y) {
        const double sRow = S.sB * y + S.sC, tRow = S.tB * y + S.tC;
        int xa = box.x0, xb = box.x1;
        Narrow(sRow, S.sA, S.s0 - es, S.s1 + es, xa, xb);
        Narrow(tRow, S.tA, S.t0 - et, S.t1 + et, xa, xb);
        if (xa >= xb) continue;
        // Fully covered middle of the row, walked without any coverage maths. Rounded
        // corners reach only into the strips of one radius at the sides, or the bands of
        // one radius at the top and bottom: whichever leaves the longer run.
        int xi = xa, xj = xa;
        if (!S.radial) {
            xj = xb;
            // For an upright quad of 100 x 100 pixels with radius 10, a row three pixels below the
            // top gets pixels 10 to 89 from this run and nothing from the one at full width, which
            // needs t between 0.1 and 0.9. A row through the middle satisfies both and gets their
            // union.
            Narrow(sRow, S.sA, std::max(S.s0 + es, S.rs), std::min(S.s1 - es, 1.f - S.rs), xi, xj);
            Narrow(tRow, S.tA, S.t0 + et, S.t1 - et, xi, xj);
            if (S.radius > 0) {
                int xk = xa, xl = xb;
                Narrow(sRow, S.sA, S.s0 + es, S.s1 - es, xk, xl);
                Narrow(tRow, S.tA, std::max(S.t0 + et, S.rt), std::min(S.t1 - et, 1.f - S.rt), xk, xl);
                const bool overlap = xk < xl && xi < xj && xk <= xj && xi <= xl;
                // Both runs are fully covered, so when they overlap or touch their union has no
                // gap and can be walked as one. Separate runs cannot be joined, because the pixels
                // between them may be partly covered.
                if (overlap) {
                    xi = std::min(xi, xk);
                    xj = std::max(xj, xl);
                } else if (xl - xk > xj - xi) {
                    xi = xk;
                    xj = xl;
                }
            }
            // An empty range left by Narrow can sit past xb, and the first edge run would then
            // write beyond the row's limit; moving it to xa prevents that.
            if (xi >= xj) xi = xj = xa;
        }
        const Target dst = rowAt(ctx, y);
        const std::uint8_t* mrow = nullptr;
        // Shifted so that the mask is indexed by target x. This needs the box to lie within the
        // mask's own box, which Draw and DrawCoverage ensure by intersecting.
        if constexpr (kMasked) mrow = mask->Row(y) - mask->box.x0;
        auto uAt = [&](int x) -> std::int64_t {
            if constexpr (!Source::kSampled) return 0;
            // Texel centres are at integers, hence the half: in a picture 4 texels wide, s = 0.125
            // gives 0.5 - 0.5 = 0, the middle of texel 0. Each run starts from a fresh value, so
            // rounding of the step adds up only within one run, about 0.015 texel over 2000
            // pixels.
            return static_cast<std::int64_t>(std::llround(((sRow + S.sA * x) * tw - 0.5) * 65536.0));
        };
        auto vAt = [&](int x) -> std::int64_t {
            if constexpr (!Source::kSampled) return 0;
            return static_cast<std::int64_t>(std::llround(((1.0 - (tRow + S.tA * x)) * th - 0.5) * 65536.0));
        };
        if (xa < xi) EdgeRun<Source, Target, kMasked>(S, src, dst, mrow, xa, xi, sRow, tRow, uAt(xa), vAt(xa), du, dv);
        if (xi < xj) InteriorRun<Source, Target, kMasked>(src, dst, mrow, xi, xj, uAt(xi), vAt(xi), du, dv);
        const int xe = std::max(xj, xa);
        if (xe < xb) EdgeRun<Source, Target, kMasked>(S, src, dst, mrow, xe, xb, sRow, tRow, uAt(xe), vAt(xe), du, dv);
    }
}

template <class Source>
void DrawWith(const Setup& S, const Source& src, PixelRect box, const CoverageLayer* mask, Framebuffer& fb) {
    auto rowAt = [](void* ctx, int y) {
        auto* f = static_cast<Framebuffer*>(ctx);
        return BlendTarget{f->rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f->width) * 4};
    };
    // The mask test is made once per quad here and becomes a template argument, so the pixel loops
    // carry no check for it.
    if (mask)
        Walk<Source, BlendTarget, true>(S, src, box, mask, rowAt, &fb);
    else
        Walk<Source, BlendTarget, false>(S, src, box, nullptr, rowAt, &fb);
}

template <class Source>
void CoverWith(const Setup& S, const Source& src, PixelRect box, const CoverageLayer* parent, CoverageLayer& out) {
    auto rowAt = [](void* ctx, int y) {
        auto* layer = static_cast<CoverageLayer*>(ctx);
        // Row offers only const access; the layer itself is the mutable `out`, so writing through
        // the cast is legal.
        return CoverageTarget{const_cast<std::uint8_t*>(layer->Row(y)) - layer->box.x0};
    };
    if (parent)
        Walk<Source, CoverageTarget, true>(S, src, box, parent, rowAt, &out);
    else
        Walk<Source, CoverageTarget, false>(S, src, box, nullptr, rowAt, &out);
}

std::uint32_t To256(float v) { return static_cast<std::uint32_t>(std::lround(Clamp01f(v) * 256.f)); }

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Disjoint rectangles would leave negative sizes, which DrawCoverage would turn into huge
    // buffer lengths; they collapse to zeros instead.
    if (r.Empty()) r = {};
    return r;
}

// Every box that Draw and DrawCoverage walk comes from this clip, so it keeps their pixels within
// the frame. It uses the frame's size at construction, so the frame must not be resized while the
// rasteriser is in use.
Rasterizer::Rasterizer(Framebuffer& target, PixelRect clip)
    : fb_(target), clip_(clip.Intersect({0, 0, target.width, target.height})) {}

std::uint32_t Rasterizer::Pack(Color c) {
    const float a = Clamp01f(c.a);
    // Multiplying by alpha before rounding keeps each channel no larger than the packed alpha.
    // White at alpha 0.5 becomes 128 in all four channels; a green of 0.5 at that alpha becomes
    // 64.
    auto ch = [&](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01f(v) * a * 255.f)); };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | static_cast<std::uint32_t>(std::lround(a * 255.f)) << 24;
}

PixelRect Rasterizer::Bounds(const Quad& q) const {
    const Vec2 size = q.rect.Size();
    const float s0 = std::max(0.f, q.s0), s1 = std::min(1.f, q.s1);
    const float t0 = std::max(0.f, q.t0), t1 = std::min(1.f, q.t1);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float s : {s0, s1})
        for (float t : {t0, t1}) {
            const Vec2 p = q.toPixels.Apply({q.rect.min.x + s * size.x, q.rect.min.y + t * size.y});
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Corners that are NaN do not change the starting extremes, so this catches them and returns
    // an empty box.
    if (!(maxX >= minX) || !(maxY >= minY)) return {};
    // Clamped before the cast, since converting a huge float to int is undefined. The extra pixel
    // on each side leaves room for the soft edge.
    auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))) - 1; };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))) + 1; };
    return PixelRect{lo(minX), lo(minY), hi(maxX), hi(maxY)}.Intersect(clip_);
}

float Rasterizer::Minification(const Quad& q, int texWidth, int texHeight) {
    const Vec2 size = q.rect.Size();
    // The length of each side of the rectangle in target pixels, rotation included. A 512 x 256
    // texture on a 128 x 128 pixel quad gives ratios 4 and 2, so 4 is returned; a collapsed side
    // gives 1.
    const float ex = std::hypot(q.toPixels.a * size.x, q.toPixels.b * size.x);
    const float ey = std::hypot(q.toPixels.c * size.y, q.toPixels.d * size.y);
    if (ex <= 0 || ey <= 0) return 1;
    return std::max(static_cast<float>(texWidth) / ex, static_cast<float>(texHeight) / ey);
}

void Rasterizer::FillRect(PixelRect r, std::uint32_t rgba) {
    // Limited by the frame only; the clip given to the constructor is not applied here.
    r = r.Intersect({0, 0, fb_.width, fb_.height});
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* row =
            fb_.rgba.data() +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb_.width) + static_cast<std::size_t>(r.x0)) * 4;
        for (int x = r.x0; x < r.x1; ++x, row += 4) Store32(row, rgba);
    }
}

void Rasterizer::Draw(const Quad& quad, const Paint& paint, const CoverageLayer* mask) {
    Setup S;
    if (!S.Init(quad)) return;
    PixelRect box = Bounds(quad);
    if (mask) box = box.Intersect(mask->box);
    if (box.Empty()) return;
    const std::uint32_t tint = Pack(paint.color);
    // The word is zero only when alpha rounds to 0, because no channel exceeds alpha, so nothing
    // visible is skipped.
    if (tint == 0) return;
    // An image takes precedence over an alpha mask, and one without pixels falls through to the
    // next case, down to a solid fill.
    if (paint.image && paint.image->width > 0 && paint.image->height > 0) {
        const Color c = paint.color;
        const float a = Clamp01f(c.a);
        ImageSource src{paint.image->pixels.data(),
                        paint.image->width,
                        paint.image->height,
                        To256(c.r * a),
                        To256(c.g * a),
                        To256(c.b * a),
                        To256(a),
                        false};
        // Plain white skips the tint multiply for each pixel.
        src.tinted = !(src.mr == 256 && src.mg == 256 && src.mb == 256 && src.ma == 256);
        if (paint.slice)
            DrawWith(S, SlicedSource{src, src.w, src.h, *paint.slice}, box, mask, fb_);
        else
            DrawWith(S, src, box, mask, fb_);
    } else if (paint.alpha && paint.alpha->width > 0 && paint.alpha->height > 0) {
        DrawWith(S, AlphaSource{paint.alpha->alpha.data(), paint.alpha->width, paint.alpha->height, tint}, box, mask,
                 fb_);
    } else {
        DrawWith(S, SolidSource{tint}, box, mask, fb_);
    }
}

// `out` must not be the parent layer: its buffer is cleared before the parent's coverage is read.
// The paint's colour plays no part, as only the source's alpha reaches the layer.
void Rasterizer::DrawCoverage(const Quad& quad, const Paint& paint, const CoverageLayer* parent, CoverageLayer& out) {
    Setup S;
    PixelRect box = S.Init(quad) ? Bounds(quad) : PixelRect{};
    if (parent) box = box.Intersect(parent->box);
    // Set even when the box is empty, so a recycled layer does not keep an old area and the caller
    // can tell that nothing shows through.
    out.box = box;
    // Zeroing is required, not just tidy: the run loops leave pixels without coverage unwritten.
    out.coverage.assign(static_cast<std::size_t>(box.x1 - box.x0) * static_cast<std::size_t>(box.y1 - box.y0), 0);
    if (box.Empty()) return;
    if (paint.image && paint.image->width > 0 && paint.image->height > 0) {
        CoverWith(
            S,
            ImageSource{paint.image->pixels.data(), paint.image->width, paint.image->height, 256, 256, 256, 256, false},
            box, parent, out);
    } else if (paint.alpha && paint.alpha->width > 0 && paint.alpha->height > 0) {
        CoverWith(S, AlphaSource{paint.alpha->alpha.data(), paint.alpha->width, paint.alpha->height, 0xFFFFFFFFu}, box,
                  parent, out);
    } else {
        CoverWith(S, SolidSource{0xFFFFFFFFu}, box, parent, out);
    }
}

}  // namespace vorna
