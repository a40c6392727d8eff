// A small RGBA float canvas with anti-aliased path filling, enough to draw every
// placeholder picture of the game without an outside graphics library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gen {

// Straight (not premultiplied) colour, components 0..1, sRGB values blended as they are.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

Color Hex(uint32_t rgb, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color Lighten(Color c, float t);
Color Darken(Color c, float t);
Color WithAlpha(Color c, float alpha);
Color FromHsv(float h, float s, float v);  // h in turns (0..1)
float Luma(Color c);
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kClear{0, 0, 0, 0};

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
Vec2 Lerp(Vec2 a, Vec2 b, float t);
float Length(Vec2 v);
Vec2 Rotate(Vec2 v, float radians);

constexpr float kPi = 3.14159265358979f;

// How the windings of overlapping contours combine. Union is the drawing default (see
// Path); NonZero and EvenOdd are SVG's rules, for outlines drawn elsewhere.
enum class FillRule { Union, NonZero, EvenOdd };

// Closed contours, curves flattened when added. Every contour is oriented on Close():
// solid ones add coverage, holes remove it, so overlapping solids simply merge.
class Path {
public:
    Path& MoveTo(float x, float y);
    Path& LineTo(float x, float y);
    Path& CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    Path& Close(bool hole = false);
    // Ends the contour with the direction it was drawn in, for the SVG fill rules.
    Path& CloseAsDrawn();
    Path& SetFillRule(FillRule rule) {
        rule_ = rule;
        return *this;
    }
    FillRule Rule() const { return rule_; }

    Path& Polygon(const std::vector<Vec2>& pts, bool hole = false);
    Path& Rect(float x, float y, float w, float h, bool hole = false);
    Path& RoundRect(float x, float y, float w, float h, float r, bool hole = false);
    Path& Ellipse(float cx, float cy, float rx, float ry, bool hole = false);
    Path& Circle(float cx, float cy, float r, bool hole = false) { return Ellipse(cx, cy, r, r, hole); }
    Path& Ring(float cx, float cy, float outer, float inner);
    // rotation in radians; 0 puts the first point straight up
    Path& Star(float cx, float cy, float outer, float inner, int points, float rotation = 0, bool hole = false);
    Path& RegularPolygon(float cx, float cy, float r, int sides, float rotation = 0, bool hole = false);
    // Round caps and round joins at sharp turns; pieces overlap, which the fill rule merges.
    Path& Stroke(const std::vector<Vec2>& pts, float width, bool closed = false);
    Path& Line(float x0, float y0, float x1, float y1, float width);
    Path& Arc(float cx, float cy, float r, float a0, float a1, float width);  // stroked arc
    Path& Append(const Path& other);
    // Turns every contour into a hole, to cut one path out of another.
    Path& Invert();
    Path& Transform(const std::function<Vec2(Vec2)>& f);

    const std::vector<std::vector<Vec2>>& Contours() const { return contours_; }
    bool Empty() const { return contours_.empty() && current_.empty(); }

private:
    std::vector<std::vector<Vec2>> contours_;
    std::vector<Vec2> current_;
    FillRule rule_ = FillRule::Union;
};

// Points of a circle arc, angles in radians (0 = +x, growing towards +y on screen).
std::vector<Vec2> ArcPoints(float cx, float cy, float rx, float ry, float a0, float a1, int steps = 0);
// Replaces each corner by a quadratic curve cutting `radius[i]` off both sides.
std::vector<Vec2> RoundCorners(const std::vector<Vec2>& pts, const std::vector<float>& radius, bool closed = true);

struct Stop {
    float at;
    Color color;
};

class Paint {
public:
    Paint(Color c) : kind_(Kind::Solid), solid_(c) {}  // NOLINT: a colour is a paint
    static Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
    // An ellipse of radii r and r*squash; t runs 0 at the centre to 1 on the ellipse.
    static Paint Radial(Vec2 centre, float r, std::vector<Stop> stops, float squash = 1.0f);
    static Paint Func(std::function<Color(float x, float y)> f);

    bool IsSolid() const { return kind_ == Kind::Solid; }
    // The colour changes only from row to row (solid, or a gradient running straight down).
    bool SameAlongRows() const { return kind_ == Kind::Solid || (kind_ == Kind::Linear && p0_.x == p1_.x); }
    Color SolidColor() const { return solid_; }
    Color At(float x, float y) const;

private:
    enum class Kind { Solid, Linear, Radial, Func };
    explicit Paint(Kind k) : kind_(k) {}
    Color Ramp(float t) const;
    Kind kind_;
    Color solid_;
    Vec2 p0_, p1_;
    float r_ = 1, squash_ = 1;
    std::vector<Stop> stops_;
    std::function<Color(float, float)> func_;
};

// Coverage 0..1 per pixel, used to clip a fill to an earlier shape.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const { return a[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
    void Multiply(const Mask& other);
};

class Canvas {
public:
    Canvas(int w, int h, Color fill = kClear);
    int Width() const { return w_; }
    int Height() const { return h_; }

    void Fill(const Path& path, const Paint& paint, float opacity = 1.0f, const Mask* clip = nullptr);
    void FillAll(const Paint& paint, float opacity = 1.0f, const Mask* clip = nullptr);
    Mask MakeMask(const Path& path) const;
    // Source-over of another canvas of the same size.
    void Composite(const Canvas& src, float opacity = 1.0f);
    // Mirrors the picture left to right.
    void FlipHorizontal();
    // Source-over of a smaller canvas with its top left corner at (x, y); clipped.
    void CompositeAt(const Canvas& src, int x, int y);
    // The same, flipped about row `axis` and fading out over fadeLength rows: a reflection.
    void CompositeMirrored(const Canvas& src, float axis, float fadeLength, float opacity);
    // Three box passes approximate a gaussian of the given radius.
    void Blur(int radius);

    Color Get(int x, int y) const;  // straight alpha
    // Rows of premultiplied RGBA, for sampling many pixels in a row.
    const float* Premultiplied() const { return px_.data(); }
    Canvas Crop(int x, int y, int w, int h) const;
    std::vector<uint8_t> ToBytes(bool withAlpha) const;

private:
    void Blend(size_t idx, Color premul);
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

// Coverage of a path over a w x h grid, row by row: calls out(y, x0, count, coverage).
void Rasterize(const Path& path, int w, int h, const std::function<void(int y, int x0, int n, const float* cov)>& out);

}  // namespace gen
