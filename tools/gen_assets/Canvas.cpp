/*
 * Turns vector shapes into antialiased pixels on a float RGBA canvas. Path flattens curves, arcs
 * and strokes into closed polygons, and the direction of each polygon says whether it adds or cuts
 * away. Rasterize feeds their edges to Accumulator, which yields the coverage of each pixel row by
 * row, and Canvas weighs that coverage with Paint, opacity and an optional Mask before blending.
 * Canvas pixels are stored with colour already multiplied by alpha, while Paint and Color hold
 * plain colour, so the conversion happens on the way in and again in Get and ToBytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Shoelace sum, twice the real area since only the sign matters here. With y pointing down, a
// positive result means clockwise on screen: the unit square (0,0) (1,0) (1,1) (0,1) gives 2.
float SignedArea(const std::vector<Vec2>& c) {
    float s = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % n];
        s += p.x * q.y - q.x * p.y;
    }
    return s;
}

// The summed winding of a pixel (fractional at edges) turned into its coverage.
float Coverage(float winding, FillRule rule) {
    switch (rule) {
        case FillRule::Union:
            // Overlapping solids sum above 1 and clamp to full, while a hole contributes -1 and
            // cancels one layer. A net negative winding paints nothing under this rule, unlike
            // NonZero.
            return Clamp01(winding);
        case FillRule::NonZero:
            return Clamp01(std::fabs(winding));
        case FillRule::EvenOdd: {
            // A triangle wave with period 2, so edges stay smooth: 0.75 gives 0.75, 1.25 also
            // gives 0.75, and a full double layer of 2 gives 0.
            float t = std::fmod(std::fabs(winding), 2.0f);
            return t > 1.0f ? 2.0f - t : t;
        }
    }
    return 0;
}

// One segment per 3 units of length. At least 4 keep tiny curves round, and 96 caps the cost of
// huge ones.
int CurveSteps(float approxLength) { return std::clamp(static_cast<int>(approxLength / 3.0f), 4, 96); }

}  // namespace

Color Hex(uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Works on plain colour, not colour multiplied by alpha. t is not clamped, so values outside 0 to
// 1 extrapolate.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The target carries the alpha of c, so only the colour moves and the transparency stays as it
// was.
Color Lighten(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color Darken(Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color FromHsv(float h, float s, float v) {
    // Hue counts in whole turns and wraps, so -0.25 is the same as 0.75.
    h = h - std::floor(h);
    float f = h * 6.0f;
    // A tiny negative hue can round up to exactly 1 after wrapping, which makes f equal 6. The
    // modulo sends that back to sector 0.
    int i = static_cast<int>(f) % 6;
    float fr = f - std::floor(f);
    float p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// With y pointing down, a positive angle turns clockwise on screen.
Vec2 Rotate(Vec2 v, float r) {
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// ---- Path -------------------------------------------------------------------------------

Path& Path::MoveTo(float x, float y) {
    // A contour still open with three or more points is closed and kept. One or two points enclose
    // no area and are dropped.
    if (current_.size() > 2) Close();
    current_.clear();
    current_.push_back({x, y});
    return *this;
}

Path& Path::LineTo(float x, float y) {
    current_.push_back({x, y});
    return *this;
}

Path& Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    // With no current point, the first control point stands in for the start.
    Vec2 p0 = current_.empty() ? Vec2{c1x, c1y} : current_.back();
    Vec2 c1{c1x, c1y}, c2{c2x, c2y}, p1{x, y};
    // The control polygon is never shorter than the curve, so its length is a cheap upper estimate
    // for choosing the number of steps.
    int n = CurveSteps(Length(c1 - p0) + Length(c2 - c1) + Length(p1 - c2));
    // Starts at 1 because the point at t = 0 is already the last one in the contour.
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        current_.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
    }
    return *this;
}

Path& Path::Close(bool hole) {
    if (current_.size() > 2) {
        // Normalises direction whatever order the points came in: solids end up with positive
        // area, holes with negative. The Union rule depends on this, since it adds and subtracts
        // windings.
        bool positive = SignedArea(current_) > 0;
        if (positive == hole) std::reverse(current_.begin(), current_.end());
        contours_.push_back(std::move(current_));
    }
    // Also discards contours too short to keep, and brings the moved-from vector back to a known
    // empty state.
    current_.clear();
    return *this;
}

// Keeps the direction the points were drawn in, for contours whose own winding should decide what
// is filled. Close would reverse some of them.
Path& Path::CloseAsDrawn() {
    if (current_.size() > 2) contours_.push_back(std::move(current_));
    current_.clear();
    return *this;
}

Path& Path::Polygon(const std::vector<Vec2>& pts, bool hole) {
    // Too few points leave the path untouched, including a contour that is still open.
    if (pts.size() < 3) return *this;
    if (current_.size() > 2) Close();
    current_ = pts;
    return Close(hole);
}

Path& Path::Rect(float x, float y, float w, float h, bool hole) {
    return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, hole);
}

Path& Path::RoundRect(float x, float y, float w, float h, float r, bool hole) {
    // Limits the radius to half the shorter side, so opposite corners meet at most and don't
    // cross.
    r = std::min({r, w * 0.5f, h * 0.5f});
    if (r <= 0) return Rect(x, y, w, h, hole);
    std::vector<Vec2> pts;
    auto corner = [&](float cx, float cy, float a0) {
        auto arc = ArcPoints(cx, cy, r, r, a0, a0 + kPi * 0.5f);
        pts.insert(pts.end(), arc.begin(), arc.end());
    };
    // Quarter arcs run clockwise from the top right. The straight sides need no points of their
    // own, since joining the end of one arc to the start of the next draws them.
    corner(x + w - r, y + r, -kPi * 0.5f);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, kPi * 0.5f);
    corner(x + r, y + r, kPi);
    return Polygon(pts, hole);
}

Path& Path::Ellipse(float cx, float cy, float rx, float ry, bool hole) {
    auto pts = ArcPoints(cx, cy, rx, ry, 0, 2 * kPi);
    // ArcPoints includes both ends, and for a full turn the last point repeats the first.
    pts.pop_back();
    return Polygon(pts, hole);
}

// The inner circle is a hole, so the winding inside it is 1 - 1 = 0. It removes a single layer:
// shapes added across the opening, such as the spokes of a wheel, still show there.
Path& Path::Ring(float cx, float cy, float outer, float inner) {
    Circle(cx, cy, outer);
    return Circle(cx, cy, inner, true);
}

Path& Path::Star(float cx, float cy, float outer, float inner, int points, float rotation, bool hole) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starting a quarter turn back puts the first tip straight up when rotation is 0. Outer
        // and inner points alternate, so five points give ten vertices 36 degrees apart.
        float a = rotation - kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(pts, hole);
}

Path& Path::RegularPolygon(float cx, float cy, float r, int sides, float rotation, bool hole) {
    std::vector<Vec2> pts;
    for (int i = 0; i < sides; ++i) {
        float a = rotation - kPi * 0.5f + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(pts, hole);
}

// Builds the stroke from one rectangle per segment, plus circles at open ends and sharp turns.
// These pieces overlap on purpose, so the path needs the Union or NonZero rule; EvenOdd would cut
// gaps where they cross.
Path& Path::Stroke(const std::vector<Vec2>& pts, float width, bool closed) {
    float hw = width * 0.5f;
    size_t n = pts.size();
    if (n < 2) return *this;
    size_t segs = closed ? n : n - 1;
    // Turn at each point; gentle turns are closed by stretching the two pieces that meet
    // there, sharp ones get a round join.
    std::vector<float> turn(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        bool end = !closed && (i == 0 || i == n - 1);
        if (end) continue;
        // The modulo takes the neighbours around the seam of a closed line. The angle between the
        // two directions is 0 when the line goes straight on.
        Vec2 u = pts[i] - pts[(i + n - 1) % n], v = pts[(i + 1) % n] - pts[i];
        float lu = Length(u), lv = Length(v);
        // Repeated points have no direction, so their turn stays 0 and the division below is
        // avoided.
        if (lu < 1e-4f || lv < 1e-4f) continue;
        // Rounding can push the cosine slightly past 1, where acos would return NaN.
        float c = std::clamp((u.x * v.x + u.y * v.y) / (lu * lv), -1.0f, 1.0f);
        turn[i] = std::acos(c);
    }
    constexpr float kGentle = 0.35f;
    // Half the width times tan(turn / 2) is how far both rectangles must grow for their outer
    // corners to meet. With a half width of 10 and a turn of 0.3 that is about 1.5, and the extra
    // 0.3 makes the pieces overlap a little. Sharp turns get no stretch because a circle covers
    // them.
    auto stretch = [&](size_t i) { return turn[i] < kGentle ? hw * std::tan(turn[i] * 0.5f) + 0.3f : 0.0f; };
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        Vec2 a = pts[i], b = pts[j];
        Vec2 d = b - a;
        float len = Length(d);
        if (len < 1e-4f) continue;
        Vec2 dir = d * (1.0f / len);
        a = a - dir * stretch(i);
        b = b + dir * stretch(j);
        Vec2 nrm{-dir.y * hw, dir.x * hw};
        Polygon({a + nrm, b + nrm, b - nrm, a - nrm});
    }
    for (size_t i = 0; i < n; ++i) {
        bool end = !closed && (i == 0 || i == n - 1);
        // Open ends get round caps by the same circle. Strokes up to 1.2 wide skip the circles.
        if ((end || turn[i] >= kGentle) && hw > 0.6f) Circle(pts[i].x, pts[i].y, hw);
    }
    return *this;
}

Path& Path::Line(float x0, float y0, float x1, float y1, float width) { return Stroke({{x0, y0}, {x1, y1}}, width); }

Path& Path::Arc(float cx, float cy, float r, float a0, float a1, float width) {
    return Stroke(ArcPoints(cx, cy, r, r, a0, a1), width);
}

// Copies only the finished contours of the other path, after closing the one open here. The fill
// rule of this path stays in force.
Path& Path::Append(const Path& other) {
    if (current_.size() > 2) Close();
    contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
    return *this;
}

// Swaps solids and holes by reversing each contour. Under Union, an inverted shape appended to
// another one cuts it out; under NonZero, inverting a whole path changes nothing by itself.
Path& Path::Invert() {
    if (current_.size() > 2) Close();
    for (auto& c : contours_) std::reverse(c.begin(), c.end());
    return *this;
}

// Moves points without checking direction again. A mapping that mirrors therefore turns solids
// into holes under the Union rule, and Invert turns them back.
Path& Path::Transform(const std::function<Vec2(Vec2)>& f) {
    if (current_.size() > 2) Close();
    for (auto& c : contours_) {
        for (auto& p : c) p = f(p);
    }
    return *this;
}

// Returns steps + 1 points with both ends included; a1 below a0 runs the other way round. With
// steps at 0 or less it picks one step per 2.5 units along the larger radius: a full circle of
// radius 10 is 62.8 long and gets 25.
std::vector<Vec2> ArcPoints(float cx, float cy, float rx, float ry, float a0, float a1, int steps) {
    if (steps <= 0) {
        float len = std::fabs(a1 - a0) * std::max(rx, ry);
        steps = std::clamp(static_cast<int>(len / 2.5f), 3, 400);
    }
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

std::vector<Vec2> RoundCorners(const std::vector<Vec2>& pts, const std::vector<float>& radius, bool closed) {
    std::vector<Vec2> out;
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        // Corners beyond the end of the radius list stay sharp.
        float r = i < radius.size() ? radius[i] : 0.0f;
        bool end = !closed && (i == 0 || i == n - 1);
        if (r <= 0 || end) {
            out.push_back(pts[i]);
            continue;
        }
        Vec2 p = pts[i], a = pts[(i + n - 1) % n], b = pts[(i + 1) % n];
        float la = Length(a - p), lb = Length(b - p);
        if (la < 1e-5f || lb < 1e-5f) {
            out.push_back(p);
            continue;
        }
        // The radius is the length cut from each side of the corner. Taking at most half of each
        // edge keeps the cuts of two neighbouring corners from overlapping.
        float d = std::min({r, la * 0.5f, lb * 0.5f});
        Vec2 q1 = p + (a - p) * (d / la), q2 = p + (b - p) * (d / lb);
        int steps = std::clamp(static_cast<int>(d / 2.0f), 3, 24);
        for (int s = 0; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps), u = 1 - t;
            // A quadratic curve with the original corner as its control point, so it leaves and
            // joins the two edges without a kink.
            out.push_back(q1 * (u * u) + p * (2 * u * t) + q2 * (t * t));
        }
    }
    return out;
}

// ---- Paint ------------------------------------------------------------------------------

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
    Paint p(Kind::Linear);
    p.p0_ = from;
    p.p1_ = to;
    p.stops_ = std::move(stops);
    return p;
}

Paint Paint::Radial(Vec2 centre, float r, std::vector<Stop> stops, float squash) {
    Paint p(Kind::Radial);
    p.p0_ = centre;
    // At divides by the radius and the squash, so both are kept above zero.
    p.r_ = std::max(r, 1e-3f);
    p.squash_ = std::max(squash, 1e-3f);
    p.stops_ = std::move(stops);
    return p;
}

Paint Paint::Func(std::function<Color(float, float)> f) {
    Paint p(Kind::Func);
    p.func_ = std::move(f);
    return p;
}

// Expects stops in ascending order. Positions before the first or after the last stop hold the end
// colour. With stops at 0.55 and 1, t = 0.775 lies halfway, so the two colours mix evenly.
Color Paint::Ramp(float t) const {
    if (stops_.empty()) return kClear;
    if (t <= stops_.front().at) return stops_.front().color;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const Stop& a = stops_[i - 1];
            const Stop& b = stops_[i];
            float span = b.at - a.at;
            return span <= 0 ? b.color : Mix(a.color, b.color, (t - a.at) / span);
        }
    }
    return stops_.back().color;
}

Color Paint::At(float x, float y) const {
    switch (kind_) {
        case Kind::Solid:
            return solid_;
        case Kind::Linear: {
            Vec2 d = p1_ - p0_;
            float l2 = d.x * d.x + d.y * d.y;
            // Projects the point onto the line from p0_ to p1_, giving 0 at the start and 1 at the
            // end. If both ends coincide, t is 0 everywhere.
            float t = l2 > 0 ? ((x - p0_.x) * d.x + (y - p0_.y) * d.y) / l2 : 0;
            return Ramp(t);
        }
        case Kind::Radial: {
            // Dividing by the squash flattens the circle: with 0.5 and a radius of 100, the last
            // stop is reached 50 units above or below the centre.
            float dx = x - p0_.x, dy = (y - p0_.y) / squash_;
            return Ramp(std::sqrt(dx * dx + dy * dy) / r_);
        }
        case Kind::Func:
            return func_(x, y);
    }
    return solid_;
}

// ---- Mask -------------------------------------------------------------------------------

void Mask::Multiply(const Mask& other) {
    // Intersects two masks pixel by pixel. Both need the same width, or the same index would mean
    // different places.
    for (size_t i = 0; i < a.size() && i < other.a.size(); ++i) a[i] *= other.a[i];
}

// ---- Rasterizer -------------------------------------------------------------------------

namespace {

// Signed-area accumulation: each edge deposits its coverage into the cells it crosses,
// and a running sum along a row gives the exact area covered in every pixel.
class Accumulator {
public:
    // Two spare columns per row: an edge clamped to the right border writes to cells w and w + 1.
    // Rows doesn't read them.
    Accumulator(int w, int h) : w_(w), h_(h), stride_(static_cast<size_t>(w) + 2) {
        cells_.assign(stride_ * static_cast<size_t>(h), 0.0f);
    }

    void Edge(float x0, float y0, float x1, float y1) {
        // Pieces left or right of the grid become vertical edges on its border: that keeps
        // the winding of every pixel inside exact.
        float fw = static_cast<float>(w_);
        // Holds the points along the edge where it is split: the start, up to two border crossings
        // and the end.
        float ts[4] = {0, 1, 1, 1};
        int nt = 1;
        if (x0 != x1) {
            float ta = (0.0f - x0) / (x1 - x0), tb = (fw - x0) / (x1 - x0);
            if (ta > 0 && ta < 1) ts[nt++] = ta;
            if (tb > 0 && tb < 1) ts[nt++] = tb;
        }
        ts[nt++] = 1;
        // An edge going right to left meets the right border first. From x = 15 to -5 on a grid 10
        // wide, the crossings come out as 0.75 and 0.25 and must be swapped.
        if (nt == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
        for (int i = 0; i + 1 < nt; ++i) {
            float ta = ts[i], tb = ts[i + 1];
            if (tb - ta <= 0) continue;
            float ax = x0 + (x1 - x0) * ta, ay = y0 + (y1 - y0) * ta;
            float bx = x0 + (x1 - x0) * tb, by = y0 + (y1 - y0) * tb;
            // After splitting, a piece lies wholly on one side of each border, so its midpoint
            // tells which side.
            float mid = (ax + bx) * 0.5f;
            if (mid <= 0) {
                ax = bx = 0;
            } else if (mid >= fw) {
                ax = bx = fw;
            }
            // Rounding in the split can leave an end slightly outside, which would index past the
            // row in Line.
            ax = std::clamp(ax, 0.0f, fw);
            bx = std::clamp(bx, 0.0f, fw);
            Line(ax, ay, bx, by);
        }
    }

    // Calls out once per row from top to bottom. The coverage buffer is reused, so the callback
    // must use or copy it before returning.
    template <class F>
    void Rows(FillRule rule, F&& out) {
        std::vector<float> cov(static_cast<size_t>(w_));
        for (int y = 0; y < h_; ++y) {
            const float* row = &cells_[static_cast<size_t>(y) * stride_];
            float acc = 0;
            for (int x = 0; x < w_; ++x) {
                // Cells hold changes in winding, not the winding itself; the running sum starts
                // again at 0 on each row.
                acc += row[x];
                cov[static_cast<size_t>(x)] = Coverage(acc, rule);
            }
            out(y, cov.data());
        }
    }

private:
    // Adds one edge, whose x must already lie within the grid, to the rows it crosses. Each row
    // receives the height crossed, signed by direction, spread over the cells so that pixels right
    // of the edge get the full amount.
    void Line(float x0, float y0, float x1, float y1) {
        // A horizontal edge crosses no height, so it changes no winding.
        if (y0 == y1) return;
        // Clockwise contours on screen (positive area with y down) add coverage.
        float dir = -1.0f;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = 1.0f;
        }
        float fh = static_cast<float>(h_);
        if (y1 <= 0 || y0 >= fh) return;
        float dxdy = (x1 - x0) / (y1 - y0);
        float x = x0;
        // Moves x along the edge to where it enters the grid: y0 = -2 with a slope of 0.5 shifts x
        // by 1.
        if (y0 < 0) x -= y0 * dxdy;
        int ystart = y0 < 0 ? 0 : static_cast<int>(y0);
        int yend = std::min(h_, static_cast<int>(std::ceil(y1)));
        for (int y = ystart; y < yend; ++y) {
            float* row = &cells_[static_cast<size_t>(y) * stride_];
            float fy = static_cast<float>(y);
            // The part of this row the edge spans, below 1 where the edge starts or ends inside
            // it.
            float dy = std::min(fy + 1, y1) - std::max(fy, y0);
            float xnext = x + dxdy * dy;
            float d = dy * dir;
            float xa = std::min(x, xnext), xb = std::max(x, xnext);
            float xaf = std::floor(xa);
            int xai = static_cast<int>(xaf);
            float xbc = std::ceil(xb);
            int xbi = static_cast<int>(xbc);
            if (xbi <= xai + 1) {
                // xmf is the mean distance from the left side of the cell. A vertical edge at x =
                // 3.25 over a full row deposits 0.75 in cell 3 and 0.25 in cell 4, so pixel 3 is
                // three quarters covered and later ones fully.
                float xmf = 0.5f * (x + xnext) - xaf;
                row[xai] += d - d * xmf;
                row[xai + 1] += d * xmf;
            } else {
                // The edge crosses several columns, and s is the share of its height per full
                // column. a0 and am are the triangles in the first and last column. From x = 0 to
                // 3 the deposits are 1/6, 1/3, 1/3 and 1/6, which sum to coverages of 1/6, 1/2,
                // 5/6 and 1.
                float s = 1.0f / (xb - xa);
                float x0f = xa - xaf;
                float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
                float x1f = xb - xbc + 1;
                float am = 0.5f * s * x1f * x1f;
                row[xai] += d * a0;
                if (xbi == xai + 2) {
                    row[xai + 1] += d * (1 - a0 - am);
                } else {
                    float a1 = s * (1.5f - x0f);
                    row[xai + 1] += d * (a1 - a0);
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                    float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
                    row[xbi - 1] += d * (1 - a2 - am);
                }
                row[xbi] += d * am;
            }
            x = xnext;
        }
    }

    int w_, h_;
    size_t stride_;
    std::vector<float> cells_;
};

}  // namespace

// Works only on the part of the path's bounding box that lies inside w by h, so small shapes stay
// cheap on a large canvas. The callback gets one call per row of that box, including rows with no
// coverage, with x0 as the left column.
void Rasterize(const Path& path, int w, int h, const std::function<void(int y, int x0, int n, const float* cov)>& out) {
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (const auto& c : path.Contours()) {
        for (const auto& p : c) {
            minx = std::min(minx, p.x);
            miny = std::min(miny, p.y);
            maxx = std::max(maxx, p.x);
            maxy = std::max(maxy, p.y);
        }
    }
    // The bounds are still inverted when the path has no points.
    if (minx > maxx) return;
    int bx0 = std::max(0, static_cast<int>(std::floor(minx)));
    int by0 = std::max(0, static_cast<int>(std::floor(miny)));
    int bx1 = std::min(w, static_cast<int>(std::ceil(maxx)) + 1);
    int by1 = std::min(h, static_cast<int>(std::ceil(maxy)) + 1);
    if (bx1 <= bx0 || by1 <= by0) return;
    Accumulator acc(bx1 - bx0, by1 - by0);
    float ox = static_cast<float>(bx0), oy = static_cast<float>(by0);
    for (const auto& c : path.Contours()) {
        for (size_t i = 0, n = c.size(); i < n; ++i) {
            const Vec2& p = c[i];
            // The last point connects back to the first, so contours don't repeat their starting
            // point.
            const Vec2& q = c[(i + 1) % n];
            acc.Edge(p.x - ox, p.y - oy, q.x - ox, q.y - oy);
        }
    }
    int bw = bx1 - bx0;
    acc.Rows(path.Rule(), [&](int y, const float* cov) { out(y + by0, bx0, bw, cov); });
}

// ---- Canvas -----------------------------------------------------------------------------

inline void Canvas::Blend(size_t idx, Color c) {
    // Source over destination, for colour already multiplied by its alpha. Half-opaque red (0.5,
    // 0, 0, 0.5) over white gives (1, 0.5, 0.5, 1). Passing plain colour here would make soft
    // edges too bright.
    float* d = &px_[idx * 4];
    float k = 1.0f - c.a;
    d[0] = c.r + d[0] * k;
    d[1] = c.g + d[1] * k;
    d[2] = c.b + d[2] * k;
    d[3] = c.a + d[3] * k;
}

Canvas::Canvas(int w, int h, Color fill) : w_(w), h_(h) {
    // New elements start at zero, which is transparent black.
    px_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (fill.a <= 0.0f) return;  // already clear
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = fill.r * fill.a;
        px_[i + 1] = fill.g * fill.a;
        px_[i + 2] = fill.b * fill.a;
        px_[i + 3] = fill.a;
    }
}

// The clip mask is indexed by canvas pixel, so it must have the size of this canvas.
void Canvas::Fill(const Path& path, const Paint& paint, float opacity, const Mask* clip) {
    // Most fills are plain colours or vertical gradients: one colour per row.
    bool solid = paint.SameAlongRows();
    Rasterize(path, w_, h_, [&](int y, int x0, int n, const float* cov) {
        size_t rowBase = static_cast<size_t>(y) * static_cast<size_t>(w_);
        Color sc = solid ? paint.At(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f) : kClear;
        for (int i = 0; i < n; ++i) {
            float c = cov[i] * opacity;
            // Below an eighth of one 8-bit step, so skipping it saves paint lookups without a
            // visible change.
            if (c <= 0.0005f) continue;
            int x = x0 + i;
            size_t idx = rowBase + static_cast<size_t>(x);
            if (clip) {
                c *= clip->a[idx];
                if (c <= 0.0005f) continue;
            }
            Color col = solid ? sc : paint.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float a = col.a * c;
            Blend(idx, {col.r * a, col.g * a, col.b * a, a});
        }
    });
}

void Canvas::FillAll(const Paint& paint, float opacity, const Mask* clip) {
    bool alongRows = paint.SameAlongRows();
    for (int y = 0; y < h_; ++y) {
        Color rowColour = alongRows ? paint.At(0.5f, static_cast<float>(y) + 0.5f) : kClear;
        for (int x = 0; x < w_; ++x) {
            size_t idx = static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x);
            float c = opacity * (clip ? clip->a[idx] : 1.0f);
            if (c <= 0.0005f) continue;
            Color col = alongRows ? rowColour : paint.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float a = col.a * c;
            Blend(idx, {col.r * a, col.g * a, col.b * a, a});
        }
    }
}

// Coverage is assigned, not added, because Rasterize delivers each row once. Pixels outside the
// box of the path stay 0, so they are clipped away.
Mask Canvas::MakeMask(const Path& path) const {
    Mask m;
    m.w = w_;
    m.h = h_;
    m.a.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0.0f);
    Rasterize(path, w_, h_, [&](int y, int x0, int n, const float* cov) {
        float* row = &m.a[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x0)];
        for (int i = 0; i < n; ++i) row[i] = cov[i];
    });
    return m;
}

void Canvas::FlipHorizontal() {
    for (int y = 0; y < h_; ++y) {
        float* row = &px_[static_cast<size_t>(y) * static_cast<size_t>(w_) * 4];
        // Swaps pairs from the outside in; with an odd width the middle column stays in place.
        for (int a = 0, b = w_ - 1; a < b; ++a, --b) {
            for (size_t ch = 0; ch < 4; ++ch)
                std::swap(row[static_cast<size_t>(a) * 4 + ch], row[static_cast<size_t>(b) * 4 + ch]);
        }
    }
}

// Offsets may be negative or run past the edge; the parts that fall outside are skipped. Source
// pixels are already multiplied by alpha and go to Blend unchanged.
void Canvas::CompositeAt(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= h_) continue;
        for (int sx = 0; sx < src.w_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= w_) continue;
            const float* p =
                &src.px_[(static_cast<size_t>(sy) * static_cast<size_t>(src.w_) + static_cast<size_t>(sx)) * 4];
            if (p[3] <= 0) continue;
            Blend(static_cast<size_t>(dy) * static_cast<size_t>(w_) + static_cast<size_t>(dx),
                  {p[0], p[1], p[2], p[3]});
        }
    }
}

// Pairs pixels by index alone, so both canvases need the same width. Opacity scales the four
// channels together, which keeps colour and alpha consistent.
void Canvas::Composite(const Canvas& src, float opacity) {
    size_t n = std::min(px_.size(), src.px_.size()) / 4;
    for (size_t i = 0; i < n; ++i) {
        const float* s = &src.px_[i * 4];
        if (s[3] <= 0.0f) continue;
        Blend(i, {s[0] * opacity, s[1] * opacity, s[2] * opacity, s[3] * opacity});
    }
}

// Draws the rows above the axis upside down below it, like a reflection. src needs the width of
// this canvas, since x is used for both.
void Canvas::CompositeMirrored(const Canvas& src, float axis, float fadeLength, float opacity) {
    for (int y = 0; y < h_; ++y) {
        float fy = static_cast<float>(y) + 0.5f;
        float dist = fy - axis;
        if (dist < 0 || dist > fadeLength) continue;
        // With the axis at 100, row 100 has its centre 0.5 below and reads row 99, row 101 reads
        // row 98, and so on.
        int sy = static_cast<int>(std::floor(axis - dist));
        if (sy < 0 || sy >= src.h_) continue;
        float k = opacity * (1.0f - dist / fadeLength);
        // Squaring makes the reflection fade faster at first, and it applies to opacity too: 0.5
        // halfway down the fade gives 0.25 squared, 0.0625.
        k *= k;
        for (int x = 0; x < w_; ++x) {
            const float* s =
                &src.px_[(static_cast<size_t>(sy) * static_cast<size_t>(src.w_) + static_cast<size_t>(x)) * 4];
            if (s[3] <= 0.0f) continue;
            Blend(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x),
                  {s[0] * k, s[1] * k, s[2] * k, s[3] * k});
        }
    }
}

// Three passes of a box 2 * radius + 1 wide come close to a Gaussian. Running sums make the cost
// independent of the radius. Blurring colour multiplied by alpha keeps transparent pixels from
// tinting their neighbours.
void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    std::vector<float> tmp(px_.size());
    float inv = 1.0f / static_cast<float>(2 * radius + 1);
    size_t stride = static_cast<size_t>(w_) * 4;
    auto rowOf = [&](std::vector<float>& v, int y) {
        return &v[static_cast<size_t>(std::clamp(y, 0, h_ - 1)) * stride];
    };
    // Along each row, a running sum per channel.
    auto horizontal = [&](std::vector<float>& from, std::vector<float>& to) {
        for (int y = 0; y < h_; ++y) {
            const float* src = &from[static_cast<size_t>(y) * stride];
            float* dst = &to[static_cast<size_t>(y) * stride];
            // Positions past the border repeat the edge pixel, so the window has the same number
            // of samples everywhere.
            auto at = [&](int x) { return static_cast<size_t>(std::clamp(x, 0, w_ - 1)) * 4; };
            float sum[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i) {
                for (size_t ch = 0; ch < 4; ++ch) sum[ch] += src[at(i) + ch];
            }
            for (int x = 0; x < w_; ++x) {
                // After writing x, the window moves one step: the sample at x + radius + 1 enters
                // and the one at x - radius leaves.
                size_t add = at(x + radius + 1), sub = at(x - radius), o = static_cast<size_t>(x) * 4;
                for (size_t ch = 0; ch < 4; ++ch) {
                    dst[o + ch] = sum[ch] * inv;
                    sum[ch] += src[add + ch] - src[sub + ch];
                }
            }
        }
    };
    // Down the columns, whole rows at a time, so memory is read in order.
    auto vertical = [&](std::vector<float>& from, std::vector<float>& to) {
        std::vector<float> sum(stride, 0.0f);
        for (int i = -radius; i <= radius; ++i) {
            const float* r = rowOf(from, i);
            for (size_t k = 0; k < stride; ++k) sum[k] += r[k];
        }
        for (int y = 0; y < h_; ++y) {
            float* dst = &to[static_cast<size_t>(y) * stride];
            const float* add = rowOf(from, y + radius + 1);
            const float* sub = rowOf(from, y - radius);
            for (size_t k = 0; k < stride; ++k) {
                dst[k] = sum[k] * inv;
                sum[k] += add[k] - sub[k];
            }
        }
    };
    // Each round goes through tmp and back, so the result ends in px_. The filters read samples
    // ahead and behind, so they can't work in place.
    for (int k = 0; k < 3; ++k) {
        horizontal(px_, tmp);
        vertical(tmp, px_);
    }
}

// Returns plain colour. The coordinates must lie inside the canvas, and clear pixels return early
// to avoid dividing by zero.
Color Canvas::Get(int x, int y) const {
    const float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    if (p[3] <= 0) return kClear;
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
    // Row by row into an empty canvas: clearing it first would cost as much as the copy.
    Canvas out(0, 0);
    out.w_ = w, out.h_ = h;
    out.px_.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int row = 0; row < h; ++row) {
        // Rows above or below the source repeat its nearest edge row.
        int sy = std::clamp(y + row, 0, h_ - 1);
        int sx = std::clamp(x, 0, w_ - 1);
        int n = std::min(w, w_ - sx);
        const float* from = &px_[(static_cast<size_t>(sy) * static_cast<size_t>(w_) + static_cast<size_t>(sx)) * 4];
        out.px_.insert(out.px_.end(), from, from + static_cast<size_t>(n) * 4);
        // Columns past the right edge become transparent. Cropping 20 wide from x = 90 of a 100
        // wide canvas copies 10 and clears 10, so each row still adds exactly w pixels, as the
        // size set above requires.
        out.px_.insert(out.px_.end(), static_cast<size_t>(w - n) * 4, 0.0f);
    }
    return out;
}

// With alpha, writes plain colour and alpha in four bytes. Without it, the stored colour is
// written as it is, which looks like the canvas laid over black.
std::vector<uint8_t> Canvas::ToBytes(bool withAlpha) const {
    size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    size_t ch = withAlpha ? 4 : 3;
    std::vector<uint8_t> out(n * ch);
    // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. Clamping first keeps the cast
    // within range.
    auto q = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    for (size_t i = 0; i < n; ++i) {
        const float* p = &px_[i * 4];
        uint8_t* o = &out[i * ch];
        if (withAlpha) {
            float a = p[3];
            if (a <= 0.0f) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            o[0] = q(p[0] / a);
            o[1] = q(p[1] / a);
            o[2] = q(p[2] / a);
            o[3] = q(a);
        } else {
            o[0] = q(p[0]);
            o[1] = q(p[1]);
            o[2] = q(p[2]);
        }
    }
    return out;
}

}  // namespace gen
