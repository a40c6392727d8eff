/*
 * Turns a rectangle under an affine transform into triangles whose vertices carry a coverage that
 * falls from 1 to 0 over one pixel at the edges, which smooths them. A plain rectangle becomes a
 * grid that can follow slice bands. One with rounded corners or a partial radial fill becomes an
 * outline, clipped to the s and t range, swept if radial, then filled as a fan with a ramp around
 * it. Both routes add to whatever the mesh already holds.
 */
#include "engine/render/QuadMesh.h"

#include <algorithm>
#include <cmath>

namespace vorna {
namespace {

constexpr float kTwoPi = 6.28318531f;

// Piecewise linear map through four stops. With from 0, 0.25, 0.75, 1 and to 0, 0.1, 0.9, 1, x =
// 0.5 lies in the middle band and gives 0.1 + 0.25 * 0.8 / 0.5 = 0.5. An x beyond the end stops
// extends the end band's line, as the outer ramp needs.
float Remap(float x, const float* from, const float* to) {
    int i = 0;
    while (i < 2 && x > from[i + 1]) ++i;
    const float span = from[i + 1] - from[i];
    // An empty band has no slope, and dividing by its span would fail.
    if (span <= 0) return to[i + 1];
    return to[i] + (x - from[i]) * (to[i + 1] - to[i]) / span;
}

struct Line {
    float at, coverage;
};

// Grid lines across one axis: a ramp of one pixel centred on each outer edge, the
// slice bands in between. Thinner than a pixel, the middle keeps the coverage it has.
std::vector<Line> Lines(float lo, float hi, float halfPixel, const float* bands) {
    std::vector<Line> out;
    if (hi - lo > 2 * halfPixel) {
        out.push_back({lo - halfPixel, 0});
        out.push_back({lo + halfPixel, 1});
        // The strict tests keep the lines ascending: a band inside a ramp or on top of the
        // previous line is dropped, so no cell has zero width.
        if (bands)
            for (int i = 1; i < 3; ++i)
                if (bands[i] > lo + halfPixel && bands[i] < hi - halfPixel && bands[i] > out.back().at)
                    out.push_back({bands[i], 1});
        out.push_back({hi - halfPixel, 1});
        out.push_back({hi + halfPixel, 0});
    } else {
        const float mid = (lo + hi) * 0.5f;
        out.push_back({lo - halfPixel, 0});
        // The peak reaches 1 at a width of exactly one pixel, where it meets the other branch
        // without a jump; half a pixel wide gives 0.75.
        out.push_back({mid, std::clamp((hi - lo) / (4 * halfPixel) + 0.5f, 0.f, 1.f)});
        out.push_back({hi + halfPixel, 0});
    }
    return out;
}

void AppendGrid(const Quad& q, const SliceMap* slice, float s0, float s1, float t0, float t1, Mesh& out) {
    const Vec2 size = q.rect.Size();
    const Affine2 inv = q.toPixels.Inverse();
    // Units of s and t per half pixel across the edges.
    const float es = 0.5f * std::hypot(inv.a, inv.c) / size.x;
    // For example, 100 units drawn at two pixels a unit span 200 pixels, so half a pixel is 0.5 *
    // 0.5 / 100 = 0.0025. Using the inverse keeps the ramp one pixel wide under rotation and skew.
    const float et = 0.5f * std::hypot(inv.b, inv.d) / size.y;
    const std::vector<Line> cols = Lines(s0, s1, es, slice ? slice->s : nullptr);
    const std::vector<Line> rows = Lines(t0, t1, et, slice ? slice->t : nullptr);
    const int base = static_cast<int>(out.vertices.size());
    for (const Line& r : rows)
        for (const Line& c : cols) {
            const Vec2 p = q.toPixels.Apply({q.rect.min.x + c.at * size.x, q.rect.min.y + r.at * size.y});
            const float u = slice ? Remap(c.at, slice->s, slice->u) : c.at;
            const float t = slice ? Remap(r.at, slice->t, slice->v) : r.at;
            // The product makes a corner fade along both axes. The vertical coordinate is flipped,
            // so t = 0 samples at 1.
            out.vertices.push_back({p.x, p.y, u, 1 - t, c.coverage * r.coverage});
        }
    const int n = static_cast<int>(cols.size());
    for (int j = 0; j + 1 < static_cast<int>(rows.size()); ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Vertices lie row by row, n to a row. With n = 4 and base 0 the first cell is 0, 1,
            // 4, 5, split into 0, 1, 5 and 0, 5, 4.
            const int a = base + j * n + i, b = a + 1, c = a + n, d = c + 1;
            out.indices.insert(out.indices.end(), {a, b, d, a, d, c});
        }
}

// The outline of the rectangle in its own 0..1 space, counter-clockwise, corners rounded.
std::vector<Vec2> Outline(const Quad& q, float pixelsPerUnit) {
    const Vec2 size = q.rect.Size();
    const float r = std::clamp(q.cornerRadius, 0.f, 0.5f * std::min(size.x, size.y));
    if (r <= 0) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Segments per corner grow with the square root of the radius in pixels: 16 pixels gives 4 * 2
    // + 2 = 10.
    const int steps = std::clamp(static_cast<int>(std::sqrt(r * pixelsPerUnit) * 2.f) + 2, 3, 32);
    std::vector<Vec2> pts;
    // The order must match the start angles below, or the arcs would bulge the wrong way.
    const Vec2 centres[4] = {{r, r}, {size.x - r, r}, {size.x - r, size.y - r}, {r, size.y - r}};
    for (int k = 0; k < 4; ++k) {
        const float start = kTwoPi * 0.25f * static_cast<float>(k + 2);  // 180, 270, 360, 450 degrees
        for (int i = 0; i <= steps; ++i) {
            const float a = start + kTwoPi * 0.25f * static_cast<float>(i) / static_cast<float>(steps);
            const Vec2 p = centres[k] + Vec2{std::cos(a), std::sin(a)} * r;
            pts.push_back({p.x / size.x, p.y / size.y});
        }
    }
    return pts;
}

// Keeps the side of the line where keep(p) >= 0.
template <class F>
std::vector<Vec2> ClipBy(const std::vector<Vec2>& poly, F keep) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float fa = keep(a), fb = keep(b);
        if (fa >= 0) out.push_back(a);
        // Where the sign changes, the crossing is interpolated: 0.2 at a and -0.3 at b puts it 0.4
        // of the way along. Differing signs also keep the divisor from being zero.
        if ((fa >= 0) != (fb >= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return out;
}

// The part of a convex outline around the centre that the sweep covers: the centre, then
// the outline from the start angle to the end. Angles are taken in the 0..1 space.
std::vector<Vec2> Sweep(const std::vector<Vec2>& outline, const Quad& q) {
    static constexpr float kStart[4] = {-1.57079637f, 0.f, 1.57079637f, 3.14159274f};
    const float start = kStart[std::clamp(q.radialOrigin, 0, 3)];
    const float sweep = q.radialAmount * kTwoPi;
    const Vec2 c{0.5f, 0.5f};
    // Angle of a point from the start, measured in the direction of the sweep and wrapped to 0 up
    // to a full turn. Clockwise from -90 degrees, a point at 180 gives -270, hence 90.
    auto rel = [&](Vec2 p) {
        float a = std::atan2(p.y - c.y, p.x - c.x) - start;
        if (q.radialClockwise) a = -a;
        a = std::fmod(a, kTwoPi);
        return a < 0 ? a + kTwoPi : a;
    };
    // Casts a ray from the centre and returns where it meets the outline. The slack on the edge
    // range stops a ray through a corner from slipping between two edges.
    auto hit = [&](float angle) {
        const float a = start + (q.radialClockwise ? -angle : angle);
        const Vec2 d{std::cos(a), std::sin(a)};
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 p = outline[i], e = outline[(i + 1) % outline.size()] - p;
            const float den = d.x * e.y - d.y * e.x;
            if (std::fabs(den) < 1e-9f) continue;
            const Vec2 w = p - c;
            const float tRay = (w.x * e.y - w.y * e.x) / den, tEdge = (w.x * d.y - w.y * d.x) / den;
            if (tRay >= 0 && tEdge >= -1e-5f && tEdge <= 1 + 1e-5f) return c + d * tRay;
        }
        return c;
    };
    std::vector<std::pair<float, Vec2>> inside;
    for (const Vec2& p : outline) {
        const float a = rel(p);
        // Points on either end of the sweep are left out, since hit supplies those ends.
        if (a > 1e-5f && a < sweep - 1e-5f) inside.push_back({a, p});
    }
    std::sort(inside.begin(), inside.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Vec2> out{c, hit(0)};
    for (const auto& p : inside) out.push_back(p.second);
    out.push_back(hit(sweep));
    return out;
}

// Fills a polygon that every point sees from its first vertex, with a ramp of one pixel
// straddling its edges.
void AppendPolygon(const Quad& q, const std::vector<Vec2>& local, Mesh& out) {
    const Vec2 size = q.rect.Size();
    std::vector<Vec2> px;
    for (const Vec2& p : local) {
        const Vec2 v = q.toPixels.Apply({q.rect.min.x + p.x * size.x, q.rect.min.y + p.y * size.y});
        // Points closer than a thousandth of a pixel merge, because an edge of no length would
        // divide by zero in normal. Arcs that meet and clipping can both produce such repeats.
        if (px.empty() || std::hypot(v.x - px.back().x, v.y - px.back().y) > 1e-3f) px.push_back(v);
    }
    while (px.size() > 1 && std::hypot(px.front().x - px.back().x, px.front().y - px.back().y) <= 1e-3f) px.pop_back();
    const int n = static_cast<int>(px.size());
    if (n < 3) return;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = px[static_cast<std::size_t>(i)], b = px[static_cast<std::size_t>((i + 1) % n)];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 1e-6f) return;
    // The sign of the area gives the winding, so normals point outwards for either; a clockwise
    // sweep winds the other way from the outline.
    const float sign = area > 0 ? 1.f : -1.f;
    auto normal = [&](int i) {
        const Vec2 a = px[static_cast<std::size_t>((i + n) % n)], b = px[static_cast<std::size_t>((i + 1 + n) % n)];
        const Vec2 e = b - a;
        const float len = std::hypot(e.x, e.y);
        return Vec2{e.y, -e.x} * (sign / len);
    };
    const Affine2 inv = q.toPixels.Inverse();
    auto vertex = [&](Vec2 p, float coverage) {
        const Vec2 l = inv.Apply(p);
        const float s = (l.x - q.rect.min.x) / size.x, t = (l.y - q.rect.min.y) / size.y;
        out.vertices.push_back({p.x, p.y, s, 1 - t, coverage});
    };
    const int base = static_cast<int>(out.vertices.size());
    for (int i = 0; i < n; ++i) {
        const Vec2 n1 = normal(i - 1), n2 = normal(i);
        Vec2 m = n1 + n2;
        const float len = std::hypot(m.x, m.y);
        m = len > 1e-4f ? m * (1.f / len) : n1;
        // A mitre must be longer than half a pixel to keep the ramp's width along both edges: at a
        // right angle 0.5 / 0.707 = 0.707. The floor of 0.25 limits sharp corners to two pixels.
        const float cosHalf = std::max(m.x * n1.x + m.y * n1.y, 0.25f);
        const Vec2 off = m * (0.5f / cosHalf);
        // Inner and outer vertices alternate, so point i owns base + 2i and base + 2i + 1; the
        // index loops below rely on it.
        vertex(px[static_cast<std::size_t>(i)] - off, 1);
        vertex(px[static_cast<std::size_t>(i)] + off, 0);
    }
    // The fan joins the inner vertices from the first one, which is the centre after a sweep.
    for (int i = 1; i + 1 < n; ++i) out.indices.insert(out.indices.end(), {base, base + 2 * i, base + 2 * i + 2});
    for (int i = 0; i < n; ++i) {
        const int a = base + 2 * i, b = base + 2 * ((i + 1) % n);
        out.indices.insert(out.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

}  // namespace

void AppendQuadMesh(const Quad& q, const SliceMap* slice, Mesh& out) {
    const Vec2 size = q.rect.Size();
    const float det = q.toPixels.Determinant();
    // Written as negated comparisons so that NaN is rejected too; past here, dividing by the size
    // and inverting the transform are possible.
    if (!(size.x > 1e-6f) || !(size.y > 1e-6f) || !(std::fabs(det) > 1e-12f)) return;
    const float s0 = std::max(0.f, q.s0), s1 = std::min(1.f, q.s1);
    const float t0 = std::max(0.f, q.t0), t1 = std::min(1.f, q.t1);
    if (!(s1 > s0) || !(t1 > t0)) return;
    if (q.radial && q.radialAmount <= 0.f) return;
    // A full sweep counts as no sweep, so a square-cornered quad still takes the grid route, the
    // one that uses the slice map.
    const bool radial = q.radial && q.radialAmount < 1.f;
    if (q.cornerRadius <= 0 && !radial) {
        AppendGrid(q, slice, s0, s1, t0, t1, out);
        return;
    }
    // The root of the determinant is the mean scale: 2 across and 8 down gives 4 pixels a unit.
    std::vector<Vec2> shape = Outline(q, std::sqrt(std::fabs(det)));
    if (s0 > 0) shape = ClipBy(shape, [&](Vec2 p) { return p.x - s0; });
    if (s1 < 1) shape = ClipBy(shape, [&](Vec2 p) { return s1 - p.x; });
    if (t0 > 0) shape = ClipBy(shape, [&](Vec2 p) { return p.y - t0; });
    if (t1 < 1) shape = ClipBy(shape, [&](Vec2 p) { return t1 - p.y; });
    if (shape.size() < 3) return;
    // Sweeping comes after clipping, as it puts the centre first, where the fan needs it.
    if (radial) shape = Sweep(shape, q);
    AppendPolygon(q, shape, out);
}

}  // namespace vorna
