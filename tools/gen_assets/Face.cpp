/*
 * Draws the front of a car from simple shapes, either as a complete small portrait in a disc or as
 * lamps, grille and bumper laid over a front that is already there. Both entry points set up a
 * Frame, which turns positions measured in body widths into pixels, so the same lamp and grille
 * code works at any size. Shapes are painted back to front, each covering part of the one before,
 * so the order of fills matters throughout. The height of the lamps is also the anchor for the
 * grille: moving one moves the other.
 */
#include "Face.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

// The origin is the point on the ground below the middle of the car. Coordinates are in body
// widths with y pointing up, while canvas y points down, hence the minus in P. With w = 60, the
// point (0.5, 0.1) lies 30 pixels right of the origin and 6 above it.
struct Frame {
    Vec2 o;
    float w;  // pixels per body width
    Vec2 P(float x, float y) const { return {o.x + x * w, o.y - y * w}; }
};

// The points are taken by value because they are turned into pixels in place. The rounding is
// given in body widths as well and applies to every corner alike; zero keeps the corners sharp.
Path Poly(const Frame& F, std::vector<Vec2> pts, float round = 0.0f) {
    for (auto& p : pts) p = F.P(p.x, p.y);
    return Path().Polygon(round > 0 ? RoundCorners(pts, std::vector<float>(pts.size(), round * F.w)) : pts);
}

// y1 is the upper edge, so the pixel rectangle starts there and grows downwards. Callers must pass
// x0 < x1 and y0 < y1, otherwise width or height turns negative. That is why paired parts choose
// their edges by the sign of s instead of multiplying both by it.
Path Box(const Frame& F, float x0, float y0, float x1, float y1, float round) {
    Vec2 a = F.P(x0, y1);
    return Path().RoundRect(a.x, a.y, (x1 - x0) * F.w, (y1 - y0) * F.w, round * F.w);
}

// One lamp on the right of the face (x > 0); the left one is its mirror.
void Lamp(Canvas& c, const Frame& F, Lamps kind, float y, bool mirror) {
    // Mirroring happens in body widths, before F.P, so the flip is about the middle of the car and
    // not about the canvas. Every x of a lamp has to pass through here or through poly, or the
    // left lamp loses its symmetry.
    auto X = [&](float x) { return mirror ? -x : x; };
    Color lens = Hex(0xF4F7FA), dark = Hex(0x1B1E22), led = Hex(0xFFFFFF);
    auto poly = [&](std::vector<Vec2> pts, float round) {
        for (auto& p : pts) p.x = X(p.x);
        return Poly(F, pts, round);
    };
    // There is no default case, so a lamp kind added to the enum without a case here draws
    // nothing.
    switch (kind) {
        case Lamps::Round: {
            Vec2 p = F.P(X(0.34f), y);
            // The grey disc is larger than the lens laid over it, which leaves a rim 0.017 wide.
            c.Fill(Path().Circle(p.x, p.y, 0.085f * F.w), Hex(0xC9CED3));
            c.Fill(Path().Circle(p.x, p.y, 0.068f * F.w),
                   Paint::Radial(p, 0.068f * F.w, {{0.0f, led}, {1.0f, Hex(0xD9DEE4)}}));
            break;
        }
        case Lamps::TwinRound: {
            c.Fill(poly({{0.22f, y - 0.06f}, {0.44f, y - 0.07f}, {0.45f, y + 0.05f}, {0.23f, y + 0.06f}}, 0.03f), dark);
            for (float x : {0.28f, 0.39f}) {
                Vec2 p = F.P(X(x), y);
                // The bright ring ends at 0.036 and the lens at 0.026, so the dark housing shows
                // through as a thin circle between them.
                c.Fill(Path().Ring(p.x, p.y, 0.048f * F.w, 0.036f * F.w), led);
                c.Fill(Path().Circle(p.x, p.y, 0.026f * F.w), lens);
            }
            break;
        }
        case Lamps::Rect:
            c.Fill(poly({{0.20f, y - 0.05f}, {0.45f, y - 0.05f}, {0.45f, y + 0.05f}, {0.20f, y + 0.05f}}, 0.015f),
                   lens);
            c.Fill(poly({{0.22f, y - 0.035f}, {0.30f, y - 0.035f}, {0.30f, y + 0.035f}, {0.22f, y + 0.035f}}, 0.01f),
                   Hex(0xFFF6D8));
            break;
        case Lamps::Slim:
            c.Fill(poly({{0.18f, y - 0.01f}, {0.46f, y - 0.03f}, {0.47f, y + 0.025f}, {0.20f, y + 0.03f}}, 0.01f),
                   dark);
            c.Fill(poly({{0.20f, y + 0.01f}, {0.45f, y - 0.005f}, {0.455f, y + 0.012f}, {0.21f, y + 0.022f}}, 0.004f),
                   led);
            break;
        case Lamps::YShape:
            c.Fill(poly({{0.18f, y - 0.02f}, {0.47f, y - 0.05f}, {0.47f, y + 0.03f}, {0.20f, y + 0.03f}}, 0.01f), dark);
            c.Fill(Path().Stroke({F.P(X(0.24f), y + 0.015f), F.P(X(0.33f), y - 0.005f), F.P(X(0.44f), y + 0.02f)},
                                 0.012f * F.w),
                   led);
            // Starts at the middle point of the stroke above and runs down, adding the stem that
            // makes the bent line a Y.
            c.Fill(Path().Stroke({F.P(X(0.33f), y - 0.005f), F.P(X(0.35f), y - 0.04f)}, 0.012f * F.w), led);
            break;
        case Lamps::Claw:
            c.Fill(poly({{0.18f, y - 0.02f}, {0.46f, y - 0.04f}, {0.47f, y + 0.03f}, {0.20f, y + 0.035f}}, 0.01f),
                   dark);
            for (int i = 0; i < 3; ++i) {
                // The three strokes start at 0.26, 0.33 and 0.40, and each leans 0.02 outwards on
                // its way down.
                float x = 0.26f + 0.07f * static_cast<float>(i);
                c.Fill(Path().Line(F.P(X(x), y + 0.02f).x, F.P(X(x), y + 0.02f).y, F.P(X(x + 0.02f), y - 0.03f).x,
                                   F.P(X(x + 0.02f), y - 0.03f).y, 0.012f * F.w),
                       led);
            }
            // The fangs: light running down below the lamp.
            c.Fill(Path().Line(F.P(X(0.22f), y - 0.03f).x, F.P(X(0.22f), y - 0.03f).y, F.P(X(0.20f), y - 0.2f).x,
                               F.P(X(0.20f), y - 0.2f).y, 0.014f * F.w),
                   led);
            break;
        case Lamps::Hammer:
            c.Fill(poly({{0.20f, y - 0.05f}, {0.45f, y - 0.05f}, {0.45f, y + 0.05f}, {0.20f, y + 0.05f}}, 0.04f), dark);
            c.Fill(Path().Line(F.P(X(0.22f), y).x, F.P(X(0.22f), y).y, F.P(X(0.43f), y).x, F.P(X(0.43f), y).y,
                               0.014f * F.w),
                   led);
            // The stem hangs from 0.325, the midpoint of the bar from 0.22 to 0.43.
            c.Fill(Path().Line(F.P(X(0.325f), y - 0.04f).x, F.P(X(0.325f), y - 0.04f).y, F.P(X(0.325f), y).x,
                               F.P(X(0.325f), y).y, 0.014f * F.w),
                   led);
            break;
        case Lamps::Boomerang:
            c.Fill(poly({{0.17f, y - 0.04f}, {0.46f, y + 0.01f}, {0.44f, y + 0.05f}, {0.22f, y + 0.01f}}, 0.01f), lens);
            c.Fill(Path().Stroke({F.P(X(0.20f), y - 0.03f), F.P(X(0.32f), y - 0.04f), F.P(X(0.45f), y + 0.02f)},
                                 0.01f * F.w),
                   led);
            break;
        case Lamps::Oval: {
            Vec2 p = F.P(X(0.33f), y);
            c.Fill(Path().Ellipse(p.x, p.y, 0.11f * F.w, 0.06f * F.w), dark);
            c.Fill(Path().Ellipse(p.x, p.y, 0.09f * F.w, 0.045f * F.w), lens);
            // p is already in pixels, so X cannot mirror this offset and the sign is chosen by
            // hand. On both sides the highlight moves towards the middle of the car.
            c.Fill(Path().Circle(p.x - 0.03f * F.w * (mirror ? -1.0f : 1.0f), p.y, 0.025f * F.w), led);
            break;
        }
    }
}

// Here y is the lamp height in body widths, and each design hangs around it, most of it below.
// Cases fill the dark opening, then bars or trim over it; where a chrome surround is a filled
// shape it goes first and the smaller opening is laid on top. The paint matters just to SplitBar,
// whose bar is body-coloured.
void GrilleShape(Canvas& c, const Frame& F, Grille g, float y, Color paint) {
    Color hole = Hex(0x101215), chrome = Hex(0xD9DEE3), mesh = Hex(0x2B2F34);
    // Divides the area into n equal parts and draws the n - 1 lines between them; the outer edges
    // get none, as the opening's own outline is there. With n = 3 the bars sit at one third and
    // two thirds. The bars are not clipped, so the area passed in has to suit the shape below.
    auto slats = [&](float x0, float x1, float y0, float y1, int n, bool vertical, Color col, float width) {
        Path p;
        for (int i = 1; i < n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            Vec2 a = vertical ? F.P(x0 + (x1 - x0) * t, y0) : F.P(x0, y0 + (y1 - y0) * t);
            Vec2 b = vertical ? F.P(x0 + (x1 - x0) * t, y1) : F.P(x1, y0 + (y1 - y0) * t);
            p.Line(a.x, a.y, b.x, b.y, width * F.w);
        }
        c.Fill(p, col);
    };
    switch (g) {
        case Grille::Plain:
            c.Fill(Box(F, -0.16f, y - 0.04f, 0.16f, y + 0.03f, 0.02f), hole);
            slats(-0.16f, 0.16f, y - 0.04f, y + 0.03f, 3, false, mesh, 0.008f);
            break;
        case Grille::Kidneys:
            for (float s : {-1.0f, 1.0f}) {
                Path k = Poly(
                    F,
                    {{s * 0.015f, y - 0.06f}, {s * 0.13f, y - 0.06f}, {s * 0.14f, y + 0.05f}, {s * 0.02f, y + 0.06f}},
                    0.035f);
                c.Fill(k, chrome);
                Path in = Poly(F,
                               {{s * 0.03f, y - 0.045f},
                                {s * 0.12f, y - 0.045f},
                                {s * 0.125f, y + 0.04f},
                                {s * 0.035f, y + 0.045f}},
                               0.025f);
                c.Fill(in, hole);
                // Five parts give four bars per kidney, on the right at x 0.048, 0.066, 0.084 and
                // 0.102. The left range is written out with its smaller x first.
                slats(s > 0 ? 0.03f : -0.12f, s > 0 ? 0.12f : -0.03f, y - 0.045f, y + 0.045f, 5, true, mesh, 0.008f);
            }
            break;
        case Grille::SingleFrame:
            c.Fill(Poly(F,
                        {{-0.15f, y + 0.05f},
                         {0.15f, y + 0.05f},
                         {0.19f, y - 0.04f},
                         {0.15f, y - 0.2f},
                         {-0.15f, y - 0.2f},
                         {-0.19f, y - 0.04f}},
                        0.02f),
                   Hex(0x1A1C20));
            slats(-0.17f, 0.17f, y - 0.19f, y + 0.04f, 6, false, mesh, 0.01f);
            c.Fill(Path().Stroke({F.P(-0.15f, y + 0.05f), F.P(0.15f, y + 0.05f), F.P(0.19f, y - 0.04f),
                                  F.P(0.15f, y - 0.2f), F.P(-0.15f, y - 0.2f), F.P(-0.19f, y - 0.04f)},
                                 0.012f * F.w, true),
                   chrome);
            break;
        case Grille::Shield:
            c.Fill(Poly(F, {{-0.07f, y + 0.06f}, {0.07f, y + 0.06f}, {0.0f, y - 0.14f}}, 0.015f), chrome);
            c.Fill(Poly(F, {{-0.05f, y + 0.045f}, {0.05f, y + 0.045f}, {0.0f, y - 0.11f}}, 0.01f), hole);
            for (float s : {-1.0f, 1.0f})
                c.Fill(Box(F, s > 0 ? 0.09f : -0.3f, y - 0.14f, s > 0 ? 0.3f : -0.09f, y - 0.07f, 0.02f), hole);
            break;
        case Grille::WideBar:
            c.Fill(Box(F, -0.2f, y - 0.07f, 0.2f, y + 0.04f, 0.025f), hole);
            c.Fill(Box(F, -0.2f, y - 0.025f, 0.2f, y + 0.0f, 0.01f), chrome);
            break;
        case Grille::Upright:
            c.Fill(Box(F, -0.1f, y - 0.1f, 0.1f, y + 0.09f, 0.015f), chrome);
            // The opening is 0.015 smaller on every side than the chrome box beneath, and what
            // remains visible is the surround.
            c.Fill(Box(F, -0.085f, y - 0.085f, 0.085f, y + 0.075f, 0.008f), hole);
            slats(-0.085f, 0.085f, y - 0.085f, y + 0.075f, 8, true, chrome, 0.008f);
            break;
        case Grille::EggCrate: {
            Vec2 ctr = F.P(0, y - 0.04f);
            c.Fill(Path().Ellipse(ctr.x, ctr.y, 0.2f * F.w, 0.065f * F.w), hole);
            // The grid lines below run past the ellipse on purpose, and the mask cuts them to its
            // curve.
            Mask m = c.MakeMask(Path().Ellipse(ctr.x, ctr.y, 0.2f * F.w, 0.065f * F.w));
            Path grid;
            for (int i = -6; i <= 6; ++i) {
                Vec2 a = F.P(static_cast<float>(i) * 0.03f, y - 0.12f),
                     b = F.P(static_cast<float>(i) * 0.03f, y + 0.03f);
                grid.Line(a.x, a.y, b.x, b.y, 0.006f * F.w);
            }
            // Four horizontal bars at y - 0.09, y - 0.06, y - 0.03 and y, within an ellipse that
            // spans y - 0.105 to y + 0.025.
            for (int i = 0; i < 4; ++i) {
                Vec2 a = F.P(-0.22f, y - 0.09f + 0.03f * static_cast<float>(i)),
                     b = F.P(0.22f, y - 0.09f + 0.03f * static_cast<float>(i));
                grid.Line(a.x, a.y, b.x, b.y, 0.006f * F.w);
            }
            c.Fill(grid, mesh, 1.0f, &m);
            break;
        }
        case Grille::Intakes:
            for (float s : {-1.0f, 1.0f}) {
                c.Fill(
                    Poly(F,
                         {{s * 0.12f, y - 0.05f}, {s * 0.42f, y - 0.02f}, {s * 0.44f, y - 0.2f}, {s * 0.2f, y - 0.2f}},
                         0.01f),
                    hole);
            }
            c.Fill(Poly(F, {{-0.1f, y - 0.12f}, {0.1f, y - 0.12f}, {0.07f, y - 0.2f}, {-0.07f, y - 0.2f}}, 0.01f),
                   hole);
            break;
        case Grille::NoGrille:
            c.Fill(Box(F, -0.14f, y - 0.2f, 0.14f, y - 0.13f, 0.03f), hole);
            break;
        case Grille::ThinBar:
            c.Fill(Box(F, -0.2f, y - 0.02f, 0.2f, y + 0.02f, 0.01f), hole);
            c.Fill(Box(F, -0.2f, y + 0.005f, 0.2f, y + 0.015f, 0.004f), chrome);
            c.Fill(Box(F, -0.22f, y - 0.2f, 0.22f, y - 0.1f, 0.03f), hole);
            break;
        case Grille::Trapezoid:
            c.Fill(Poly(F, {{-0.16f, y + 0.02f}, {0.16f, y + 0.02f}, {0.24f, y - 0.18f}, {-0.24f, y - 0.18f}}, 0.03f),
                   hole);
            slats(-0.22f, 0.22f, y - 0.17f, y + 0.01f, 4, false, mesh, 0.01f);
            break;
        case Grille::SplitBar:
            c.Fill(Box(F, -0.22f, y - 0.02f, 0.22f, y + 0.04f, 0.02f), hole);
            c.Fill(Box(F, -0.22f, y - 0.18f, 0.22f, y - 0.07f, 0.02f), hole);
            // The openings leave a gap from y - 0.07 to y - 0.02. The bar fills all but 0.005 at
            // either edge and is slightly darker than the paint, so it stands out from the body
            // around it.
            c.Fill(Box(F, -0.23f, y - 0.065f, 0.23f, y - 0.025f, 0.01f), Darken(paint, 0.1f));
            break;
        case Grille::VMotion:
            c.Fill(Box(F, -0.18f, y - 0.17f, 0.18f, y + 0.03f, 0.03f), hole);
            c.Fill(Path().Stroke({F.P(-0.17f, y + 0.02f), F.P(0.0f, y - 0.17f), F.P(0.17f, y + 0.02f)}, 0.022f * F.w),
                   chrome);
            break;
        case Grille::FivePoint:
            c.Fill(
                Poly(
                    F,
                    {{-0.12f, y + 0.02f}, {0.12f, y + 0.02f}, {0.2f, y - 0.08f}, {0.0f, y - 0.16f}, {-0.2f, y - 0.08f}},
                    0.04f),
                hole);
            c.Fill(Path().Stroke({F.P(-0.2f, y - 0.08f), F.P(0.0f, y - 0.165f), F.P(0.2f, y - 0.08f)}, 0.01f * F.w),
                   chrome);
            break;
        case Grille::Chevrons:
            for (int i = 0; i < 2; ++i) {
                // Subtracting dy puts the second chevron 0.05 below the first, as y grows upwards.
                float dy = static_cast<float>(i) * 0.05f;
                c.Fill(Path().Stroke(
                           {F.P(-0.42f, y + 0.015f - dy), F.P(0.0f, y + 0.05f - dy), F.P(0.42f, y + 0.015f - dy)},
                           0.022f * F.w),
                       chrome);
            }
            c.Fill(Box(F, -0.2f, y - 0.2f, 0.2f, y - 0.1f, 0.03f), hole);
            break;
        case Grille::Whisker:
            c.Fill(Path().Stroke({F.P(-0.3f, y + 0.01f), F.P(0.0f, y + 0.03f), F.P(0.3f, y + 0.01f)}, 0.012f * F.w),
                   chrome);
            c.Fill(Box(F, -0.16f, y - 0.18f, 0.16f, y - 0.1f, 0.04f), hole);
            break;
        case Grille::Vertical:
            c.Fill(Box(F, -0.2f, y - 0.12f, 0.2f, y + 0.03f, 0.03f), hole);
            slats(-0.2f, 0.2f, y - 0.12f, y + 0.03f, 11, true, chrome, 0.009f);
            break;
        case Grille::Cascade:
            c.Fill(Poly(F,
                        {{-0.14f, y + 0.03f},
                         {0.14f, y + 0.03f},
                         {0.22f, y - 0.05f},
                         {0.16f, y - 0.17f},
                         {-0.16f, y - 0.17f},
                         {-0.22f, y - 0.05f}},
                        0.025f),
                   hole);
            slats(-0.2f, 0.2f, y - 0.16f, y + 0.02f, 5, false, mesh, 0.012f);
            break;
        case Grille::TigerNose:
            c.Fill(Poly(F,
                        {{-0.14f, y + 0.03f},
                         {0.14f, y + 0.03f},
                         {0.1f, y - 0.02f},
                         {0.12f, y - 0.07f},
                         {-0.12f, y - 0.07f},
                         {-0.1f, y - 0.02f}},
                        0.02f),
                   hole);
            c.Fill(Path().Stroke({F.P(-0.14f, y + 0.03f), F.P(0.14f, y + 0.03f), F.P(0.1f, y - 0.02f),
                                  F.P(0.12f, y - 0.07f), F.P(-0.12f, y - 0.07f), F.P(-0.1f, y - 0.02f)},
                                 0.01f * F.w, true),
                   chrome);
            break;
        case Grille::DiagonalBar:
            c.Fill(Box(F, -0.16f, y - 0.1f, 0.16f, y + 0.04f, 0.02f), hole);
            slats(-0.16f, 0.16f, y - 0.1f, y + 0.04f, 9, true, mesh, 0.008f);
            // Runs from the lower left to the upper right as seen from the front, staying 0.01
            // inside the opening at both ends.
            c.Fill(Path().Line(F.P(-0.15f, y - 0.09f).x, F.P(-0.15f, y - 0.09f).y, F.P(0.15f, y + 0.03f).x,
                               F.P(0.15f, y + 0.03f).y, 0.016f * F.w),
                   chrome);
            break;
        case Grille::Hexagon:
            c.Fill(Poly(F,
                        {{-0.1f, y + 0.04f},
                         {0.1f, y + 0.04f},
                         {0.17f, y - 0.05f},
                         {0.1f, y - 0.14f},
                         {-0.1f, y - 0.14f},
                         {-0.17f, y - 0.05f}},
                        0.015f),
                   hole);
            slats(-0.16f, 0.16f, y - 0.13f, y + 0.03f, 4, false, mesh, 0.01f);
            break;
        case Grille::Spindle:
            // The sides pinch in to 0.07 at y - 0.05, between half-widths of 0.16 at the top and
            // 0.2 at the bottom.
            c.Fill(Poly(F,
                        {{-0.16f, y + 0.05f},
                         {0.16f, y + 0.05f},
                         {0.07f, y - 0.05f},
                         {0.2f, y - 0.2f},
                         {-0.2f, y - 0.2f},
                         {-0.07f, y - 0.05f}},
                        0.015f),
                   hole);
            break;
        case Grille::Crosshair:
            c.Fill(Box(F, -0.22f, y - 0.09f, 0.22f, y + 0.04f, 0.015f), hole);
            c.Fill(Box(F, -0.22f, y - 0.035f, 0.22f, y - 0.015f, 0.005f), chrome);
            c.Fill(Box(F, -0.012f, y - 0.09f, 0.012f, y + 0.04f, 0.005f), chrome);
            break;
        case Grille::Slots:
            // Seven separate slots, each 0.032 wide and 0.05 apart from centre to centre, so
            // strips of body 0.018 wide are left between them.
            for (int i = -3; i <= 3; ++i) {
                float x = static_cast<float>(i) * 0.05f;
                c.Fill(Box(F, x - 0.016f, y - 0.1f, x + 0.016f, y + 0.05f, 0.012f), hole);
            }
            break;
        case Grille::Matrix:
            c.Fill(Box(F, -0.14f, y - 0.12f, 0.14f, y + 0.06f, 0.02f), chrome);
            c.Fill(Box(F, -0.125f, y - 0.105f, 0.125f, y + 0.045f, 0.012f), hole);
            // Two passes make the mesh: seven parts give six upright bars, five parts give four
            // level ones.
            slats(-0.125f, 0.125f, y - 0.105f, y + 0.045f, 7, true, mesh, 0.008f);
            slats(-0.125f, 0.125f, y - 0.105f, y + 0.045f, 5, false, mesh, 0.008f);
            break;
    }
}

}  // namespace

// Here `at` is the centre of the disc on c, in pixels. Body, glass, lamps and grille are sized
// from r, so the portrait scales as a whole, but the rim and the shadow offset are fixed pixel
// amounts.
void DrawFace(Canvas& c, const FaceSpec& f, Vec2 at, float r) {
    // Drawn on a small canvas of its own, then laid onto the picture.
    int side = static_cast<int>(std::ceil(2 * r)) + 12;
    Vec2 centre{static_cast<float>(side) / 2, static_cast<float>(side) / 2};
    Path disc = Path().Circle(centre.x, centre.y, r);
    Canvas layer(side, side);
    Mask inside = layer.MakeMask(disc);
    layer.Fill(
        disc, Paint::Radial({centre.x, centre.y - r * 0.3f}, r * 1.3f, {{0.0f, Hex(0xE9ECEF)}, {1.0f, Hex(0x9AA1A8)}}));
    // Floor.
    layer.Fill(Path().Rect(centre.x - r, centre.y + r * 0.42f, 2 * r, r), Hex(0x7E858C), 0.5f, &inside);

    // The ground lies 0.45 r below the centre and a body is 1.5 r wide, so the sides at 0.52
    // widths come to 0.78 r from the middle and leave room for the mirrors.
    Frame F{{centre.x, centre.y + r * 0.45f}, r * 1.5f};
    float h = f.height * 0.62f;  // roof height in body widths
    // Everything follows from the roof height. For f.height = 1 the roof is at 0.62, the belt at
    // 0.341 and the lamps at about 0.266 body widths above the ground.
    float belt = h * 0.55f, lampY = belt * 0.78f;
    Color paint = f.paint;
    // Tyres.
    for (float s : {-1.0f, 1.0f}) {
        // f.wheels is the tyre width, measured inwards from the side of the body. The body is
        // painted afterwards and starts at 0.06, so just the lowest part of each tyre stays
        // visible.
        layer.Fill(Box(F, s > 0 ? 0.5f - f.wheels : -0.5f, 0.0f, s > 0 ? 0.5f : -0.5f + f.wheels, 0.16f, 0.03f),
                   Hex(0x131416), 1.0f, &inside);
    }
    // Body below the belt, glass house above.
    Path body = Poly(
        F, {{-0.5f, 0.06f}, {0.5f, 0.06f}, {0.52f, belt * 0.7f}, {0.46f, belt}, {-0.46f, belt}, {-0.52f, belt * 0.7f}},
        0.05f);
    layer.Fill(body,
               Paint::Linear(F.P(0, belt), F.P(0, 0.06f),
                             {{0.0f, Lighten(paint, 0.18f)}, {0.6f, paint}, {1.0f, Darken(paint, 0.35f)}}),
               1.0f, &inside);
    if (!f.open) {
        // Starts 0.01 below the belt so that it overlaps the body and no gap opens along the
        // joint. The glass on top is smaller, and the paint left around it reads as pillars and
        // roof edge.
        Path house = Poly(F, {{-0.42f, belt - 0.01f}, {0.42f, belt - 0.01f}, {0.32f, h}, {-0.32f, h}}, 0.04f);
        layer.Fill(house, Darken(paint, 0.05f), 1.0f, &inside);
        Path glass =
            Poly(F, {{-0.38f, belt + 0.01f}, {0.38f, belt + 0.01f}, {0.3f, h - 0.03f}, {-0.3f, h - 0.03f}}, 0.03f);
        layer.Fill(glass, Paint::Linear(F.P(0, h), F.P(0, belt), {{0.0f, Hex(0x5B6B7B)}, {1.0f, Hex(0x151B21)}}), 1.0f,
                   &inside);
    } else {
        // An open car gets just a half-transparent windscreen of fixed height 0.12. The roof
        // height h still matters to it, but through the belt line alone.
        layer.Fill(Poly(F, {{-0.38f, belt}, {0.38f, belt}, {0.34f, belt + 0.12f}, {-0.34f, belt + 0.12f}}, 0.02f),
                   Hex(0x9FB7C9), 0.5f, &inside);
    }
    // Mirrors.
    for (float s : {-1.0f, 1.0f}) {
        layer.Fill(Box(F, s > 0 ? 0.47f : -0.58f, belt - 0.02f, s > 0 ? 0.58f : -0.47f, belt + 0.05f, 0.02f),
                   Darken(paint, 0.1f), 1.0f, &inside);
    }
    if (f.chrome) layer.Fill(Box(F, -0.52f, 0.09f, 0.52f, 0.14f, 0.02f), Hex(0xD9DEE3), 1.0f, &inside);
    // Lamp and GrilleShape take no mask, so nothing clips this layer to the disc. Their widths fit
    // by design: a lamp reaching 0.47 body widths ends about 0.7 r from the middle.
    Canvas detail(side, side);
    if (f.popUps) {
        // Pop-up lamps are shown raised here, standing on the belt line, and f.lamps is ignored.
        // DrawFaceDetails shows the same lamps folded.
        for (float s : {-1.0f, 1.0f}) {
            detail.Fill(Box(F, s > 0 ? 0.2f : -0.44f, belt - 0.02f, s > 0 ? 0.44f : -0.2f, belt + 0.07f, 0.01f),
                        Darken(paint, 0.05f));
            detail.Fill(Box(F, s > 0 ? 0.23f : -0.41f, belt + 0.0f, s > 0 ? 0.41f : -0.23f, belt + 0.05f, 0.01f),
                        Hex(0xF4F7FA));
        }
    } else {
        Lamp(detail, F, f.lamps, lampY, false);
        Lamp(detail, F, f.lamps, lampY, true);
    }
    GrilleShape(detail, F, f.grille, lampY, paint);
    layer.Composite(detail);
    // The rim goes on last and without the mask, because it reaches 2 pixels outside the disc. It
    // also covers the cut edges of everything drawn inside.
    layer.Fill(Path().Ring(centre.x, centre.y, r + 2, r - 1), Hex(0xF4F5F7));
    // The shadow has to lie beneath the finished disc, so it is drawn on a fresh canvas first and
    // the portrait is put over it.
    Canvas out(side, side);
    out.Fill(Path().Circle(centre.x, centre.y + 3, r + 3), WithAlpha(kBlack, 0.35f));
    out.Composite(layer);
    // Moves the canvas so that its centre falls on `at`, dropping fractions of a pixel. With r =
    // 40 and at.x = 700 the left edge goes to 654.
    c.CompositeAt(out, static_cast<int>(at.x - centre.x), static_cast<int>(at.y - centre.y));
}

// Adds front details to a body the caller has already painted, straight onto c and without any
// clipping. `ground` and `width` are in pixels and define the Frame; `lampY` and `bumperY` are
// heights above the ground in body widths, so they must not be passed as pixels.
void DrawFaceDetails(Canvas& c, const FaceSpec& f, Vec2 ground, float width, float lampY, float bumperY) {
    Frame F{ground, width};
    if (f.chrome) {
        // The bumper comes before lamps and grille, so a grille that reaches down this far lies
        // over it. The light, dark, light gradient from top to bottom gives the look of polished
        // metal.
        c.Fill(Box(F, -0.52f, bumperY - 0.03f, 0.52f, bumperY + 0.03f, 0.02f),
               Paint::Linear(F.P(0, bumperY + 0.03f), F.P(0, bumperY - 0.03f),
                             {{0.0f, Hex(0xFFFFFF)}, {0.5f, Hex(0xA9B0B7)}, {1.0f, Hex(0xE6EAEE)}}));
    }
    if (f.popUps) {
        // Folded away: only their lids' seams show in the bonnet.
        for (float s : {-1.0f, 1.0f}) {
            c.Fill(Box(F, s > 0 ? 0.22f : -0.44f, lampY - 0.025f, s > 0 ? 0.44f : -0.22f, lampY + 0.015f, 0.01f),
                   Darken(f.paint, 0.45f));
        }
    } else {
        Lamp(c, F, f.lamps, lampY, false);
        Lamp(c, F, f.lamps, lampY, true);
    }
    // The grille takes its height from lampY even when the lamps are folded away, so that value
    // matters for pop-up cars too.
    GrilleShape(c, F, f.grille, lampY, f.paint);
}

}  // namespace gen
