// Icons, backgrounds, mask windows and the white UI shapes the scenes tint.
#include <cmath>
#include <functional>

#include "Families.h"
#include "Hash.h"
#include "Output.h"

namespace gen {

namespace {

using Shape = std::function<Path()>;

// White on transparent, so the renderer can tint it.
Job WhiteIcon(const std::string& name, Shape shape) {
    // The shape is captured by copy and called inside the job, so building the job list draws
    // nothing. The canvas is 256 by 256, and the coordinates of the icon shapes below are meant
    // for that square.
    return {"images/icons/" + name + ".png", [shape](const std::string& full) {
                Canvas c(256, 256);
                c.Fill(shape(), kWhite);
                return WritePng(full, c, true);
            }};
}

// Joins the holes, inverted, to the base as one path, so a single fill leaves them transparent
// instead of painting over them. Both paths come by value, which lets CardsIcon cut the same gap
// out of two cards.
Path Cut(Path base, Path holes) { return base.Append(holes.Invert()); }

// Walks 32 points, four to a tooth: two at radius 112 for the tip, two at 86 for the root. The
// half-step offset puts the points of the first tip at about 5.6 and 16.9 degrees. The last circle
// is passed with true, which makes it the hole of the hub.
Path Gear() {
    std::vector<Vec2> pts;
    int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        float a = 2 * kPi * (static_cast<float>(i) - 0.5f) / static_cast<float>(teeth * 4);
        float r = (i % 4 == 1 || i % 4 == 2) ? 112.0f : 86.0f;
        pts.push_back({128 + r * std::cos(a), 128 + r * std::sin(a)});
    }
    Path p;
    p.Polygon(RoundCorners(pts, std::vector<float>(pts.size(), 6.0f)));
    p.Circle(128, 128, 38, true);
    return p;
}

// Both sound icons start from this body. It ends at x = 124, which leaves the right half of the
// square to the waves or the cross. The second list holds one corner radius per point, in the same
// order, so the two lists must stay equally long.
Path Speaker() {
    Path p;
    p.Polygon(RoundCorners({{30, 96}, {70, 96}, {124, 48}, {124, 208}, {70, 160}, {30, 160}}, {10, 4, 8, 8, 4, 10}));
    return p;
}

// Samples the parametric heart curve at 120 points and flips y, because the canvas counts
// downwards. The curve spans -16 to 16 in x and drops to -17 at the tip. With the icon's centre
// (128, 136) and scale 7 that gives x from 16 to 240 and a tip at y = 255, so a larger scale would
// run off the picture.
Path Heart(float cx, float cy, float s) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 120; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 120.0f;
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + x * s, cy - y * s});
    }
    return Path().Polygon(pts);
}

// The string given to WhiteIcon becomes the file name under images/icons. Angles are in radians
// from the positive x axis, and since y grows downwards a negative angle points up.
std::vector<Job> Icons() {
    std::vector<Job> j;
    j.push_back(WhiteIcon("back", [] {
        return Path().Stroke({{132, 54}, {58, 128}, {132, 202}}, 34).Line(64, 128, 206, 128, 34);
    }));
    j.push_back(WhiteIcon("settings", Gear));
    j.push_back(WhiteIcon("sound_on", [] {
        Path p = Speaker();
        // Both waves are centred on (128, 128) and open to the right, about 54 and 58 degrees to
        // either side. At width 20 the outer one reaches x = 228.
        p.Arc(128, 128, 48, -kPi * 0.3f, kPi * 0.3f, 20).Arc(128, 128, 90, -kPi * 0.32f, kPi * 0.32f, 20);
        return p;
    }));
    j.push_back(WhiteIcon("sound_off", [] {
        Path p = Speaker();
        p.Line(156, 92, 226, 164, 22).Line(226, 92, 156, 164, 22);
        return p;
    }));
    j.push_back(WhiteIcon("music", [] {
        Path p;
        // Adds one note head to p, which it holds by reference. A full turn ends where it began,
        // so the last point is dropped before the rest become a polygon. Then the ellipse is
        // turned by 0.35 radians, about 20 degrees, round its own centre.
        auto head = [&](float x, float y) {
            auto e = ArcPoints(x, y, 34, 25, 0, 2 * kPi);
            e.pop_back();
            for (auto& q : e) q = Vec2{x, y} + Rotate(q - Vec2{x, y}, -0.35f);
            p.Polygon(e);
        };
        head(74, 190);
        head(180, 168);
        p.Rect(92, 52, 18, 140).Rect(198, 30, 18, 140);
        // The beam runs from the left edge of the first stem, x = 92, to the right edge of the
        // second, 198 + 18 = 216, and starts at their tops, 52 and 30. Moving a stem means moving
        // these corners too.
        p.Polygon({{92, 52}, {216, 30}, {216, 70}, {92, 92}});
        return p;
    }));
    j.push_back(WhiteIcon("shop", [] {
        Path bag;
        bag.Polygon(RoundCorners({{44, 86}, {212, 86}, {226, 224}, {30, 224}}, {8, 8, 14, 14}));
        Path p = Cut(bag, Path().Circle(92, 116, 9).Circle(164, 116, 9));
        // The handle is added after the cut, so the eyelets take nothing from it. The arc is the
        // upper half circle and ends at (86, 110) and (170, 110), where two short lines carry it
        // down to the eyelets.
        p.Arc(128, 110, 42, kPi, 2 * kPi, 16);
        p.Line(86, 110, 86, 118, 16).Line(170, 110, 170, 118, 16);
        return p;
    }));
    j.push_back(WhiteIcon("star", [] {
        std::vector<Vec2> pts;
        // Ten points, 36 degrees apart, alternate between the outer and inner radius, starting
        // straight up. The centre sits at y = 138 because a star reaches less far down than up:
        // the top is at 22 and the lower tips at about 232, which looks centred.
        for (int i = 0; i < 10; ++i) {
            float a = -kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
            float r = i % 2 == 0 ? 116.0f : 48.0f;
            pts.push_back({128 + r * std::cos(a), 138 + r * std::sin(a)});
        }
        return Path().Polygon(RoundCorners(pts, std::vector<float>(10, 10.0f)));
    }));
    j.push_back(WhiteIcon("trophy", [] {
        Path p;
        p.MoveTo(64, 34).LineTo(192, 34).LineTo(192, 90).CubicTo(192, 140, 160, 160, 128, 162);
        p.CubicTo(96, 160, 64, 140, 64, 90).Close();
        // The handles are half circles centred on the two sides of the cup, x = 64 and x = 192.
        // The left one runs from 90 to 270 degrees and the right one from -90 to 90, so both bulge
        // outwards.
        p.Arc(64, 84, 34, kPi * 0.5f, kPi * 1.5f, 16).Arc(192, 84, 34, -kPi * 0.5f, kPi * 0.5f, 16);
        p.Rect(116, 158, 24, 34);
        p.RoundRect(72, 190, 112, 30, 8);
        return p;
    }));
    j.push_back(WhiteIcon("lock", [] {
        Path body;
        body.RoundRect(46, 112, 164, 122, 22);
        Path keyhole;
        keyhole.Circle(128, 160, 18).Polygon({{120, 166}, {136, 166}, {142, 204}, {114, 204}});
        Path p = Cut(body, keyhole);
        // The shackle is the upper half of an ellipse with its ends at y = 92. The two lines take
        // it on to 118, past the top of the body at 112, so no gap shows between them.
        p.Stroke(ArcPoints(128, 92, 52, 56, kPi, 2 * kPi), 24).Line(76, 92, 76, 118, 24).Line(180, 92, 180, 118, 24);
        return p;
    }));
    j.push_back(WhiteIcon("play", [] {
        return Path().Polygon(RoundCorners({{72, 38}, {212, 128}, {72, 218}}, {22, 22, 22}));
    }));
    j.push_back(WhiteIcon("close", [] {
        return Cut(Path().Circle(128, 128, 112), Path().Line(86, 86, 170, 170, 28).Line(170, 86, 86, 170, 28));
    }));
    j.push_back(WhiteIcon("info", [] {
        return Cut(Path().Circle(128, 128, 112), Path().Circle(128, 74, 17).RoundRect(112, 104, 32, 90, 10));
    }));
    j.push_back(WhiteIcon("leaderboard", [] {
        Path p;
        // The three columns share a base line: 120 + 104, 64 + 160 and 146 + 78 all give 224. The
        // star above the middle one stays clear of its top at 64, since it reaches no lower than
        // 58.
        p.RoundRect(22, 120, 66, 104, 8).RoundRect(95, 64, 66, 160, 8).RoundRect(168, 146, 66, 78, 8);
        p.Star(128, 36, 22, 9, 5);
        return p;
    }));
    j.push_back(WhiteIcon("video", [] {
        Path p;
        p.RoundRect(20, 62, 160, 132, 22);
        p.Polygon(RoundCorners({{168, 112}, {236, 70}, {236, 186}, {168, 144}}, {4, 8, 8, 4}));
        return p;
    }));
    j.push_back(WhiteIcon("gift", [] {
        Path box;
        box.RoundRect(40, 126, 176, 104, 8).RoundRect(26, 86, 204, 36, 8);
        // The slot is 20 wide and the ribbon put back into it is 16, so a transparent line of 2
        // pixels stays on either side. Without it the ribbon would vanish into the box, as
        // everything here has one colour.
        Path p = Cut(box, Path().Rect(118, 80, 20, 160));
        p.Append(Path().Rect(120, 86, 16, 144));
        // The bow: two loops over the lid.
        p.Stroke(ArcPoints(96, 64, 30, 20, 0, 2 * kPi), 14, true)
            .Stroke(ArcPoints(160, 64, 30, 20, 0, 2 * kPi), 14, true);
        return p;
    }));
    j.push_back(WhiteIcon("heart", [] { return Heart(128, 136, 7.0f); }));
    j.push_back(WhiteIcon("check", [] { return Path().Stroke({{44, 132}, {104, 192}, {214, 70}}, 38); }));
    j.push_back(WhiteIcon("cross", [] { return Path().Line(60, 60, 196, 196, 40).Line(196, 60, 60, 196, 40); }));
    j.push_back(WhiteIcon("hint", [] {
        Path p;
        // The right half of the bulb is drawn downwards and the left half back up with the same
        // control points mirrored about x = 128. The two bars below are separated from the glass
        // and from each other by gaps of 10 and 6 pixels.
        p.MoveTo(128, 26).CubicTo(180, 26, 204, 66, 204, 98).CubicTo(204, 136, 170, 150, 166, 178).LineTo(90, 178);
        p.CubicTo(86, 150, 52, 136, 52, 98).CubicTo(52, 66, 76, 26, 128, 26).Close();
        p.RoundRect(90, 188, 76, 18, 8).RoundRect(100, 212, 56, 18, 8);
        return p;
    }));
    j.push_back(WhiteIcon("home", [] {
        Path house;
        house.Polygon(RoundCorners({{128, 24}, {236, 124}, {206, 124}, {206, 228}, {50, 228}, {50, 124}, {20, 124}},
                                   {10, 8, 2, 8, 8, 2, 8}));
        return Cut(house, Path().RoundRect(104, 150, 48, 80, 8));
    }));
    j.push_back(WhiteIcon("restart", [] {
        Path p;
        // The arc runs from -63 to 261 degrees and leaves 36 degrees open at the top. The
        // arrowhead is placed around its starting point, about (165, 59), so the centre, radius
        // and start angle here must match those in tip.
        p.Arc(128, 132, 82, -kPi * 0.35f, kPi * 1.45f, 30);
        Vec2 tip{128 + 82 * std::cos(-kPi * 0.35f), 132 + 82 * std::sin(-kPi * 0.35f)};
        p.Polygon({{tip.x - 40, tip.y - 44}, {tip.x + 42, tip.y - 30}, {tip.x + 8, tip.y + 40}});
        return p;
    }));
    j.push_back(WhiteIcon("flag", [] {
        Path p;
        p.RoundRect(40, 24, 20, 212, 8);
        // The lower edge is the upper one moved down by 98 and drawn backwards: 40 becomes 138, 64
        // becomes 162, 12 becomes 110 and 36 becomes 134. Keeping that offset gives the cloth an
        // even height along the wave.
        p.MoveTo(60, 36)
            .CubicTo(110, 12, 150, 64, 214, 40)
            .LineTo(214, 138)
            .CubicTo(150, 162, 110, 110, 60, 134)
            .Close();
        return p;
    }));
    j.push_back(WhiteIcon("clock", [] {
        // Cutting the 88 circle out of the 112 one leaves a rim 24 wide. The hands are appended
        // after the cut, so they stay solid inside the opening.
        return Cut(Path().Circle(128, 128, 112), Path().Circle(128, 128, 88))
            .Append(Path().Stroke({{128, 68}, {128, 132}, {172, 160}}, 20));
    }));
    j.push_back(WhiteIcon("fuel_can", [] {
        Path can;
        can.Polygon(RoundCorners({{96, 40}, {206, 40}, {206, 232}, {44, 232}, {44, 92}}, {12, 16, 16, 16, 10}));
        Path p =
            Cut(can, Path().RoundRect(124, 62, 58, 26, 10).Line(80, 130, 170, 200, 18).Line(170, 130, 80, 200, 18));
        p.Line(52, 70, 24, 36, 18);
        return p;
    }));
    j.push_back(WhiteIcon("crown", [] {
        Path p;
        p.Polygon(RoundCorners({{36, 196}, {24, 76}, {84, 126}, {128, 52}, {172, 126}, {232, 76}, {220, 196}},
                               std::vector<float>(7, 6.0f)));
        // The balls sit 4 to 6 pixels above the three points of the crown. The band below starts
        // at 206, ten pixels under the body, so it reads as a separate piece in a single colour.
        p.Circle(24, 72, 14).Circle(128, 46, 14).Circle(232, 72, 14);
        p.RoundRect(36, 206, 184, 26, 8);
        return p;
    }));
    j.push_back(WhiteIcon("user", [] {
        Path p;
        p.Circle(128, 84, 52);
        // The shoulders begin at y = 146, ten pixels below the head's lowest point, 84 + 52 = 136.
        // That gap keeps the two apart once tinted.
        p.MoveTo(32, 232).CubicTo(32, 170, 72, 146, 128, 146).CubicTo(184, 146, 224, 170, 224, 232).Close();
        return p;
    }));
    return j;
}

// ---- Coloured icons ----------------------------------------------------------------------

Canvas GasIcon() {
    // Painted from back to front, as later fills cover earlier ones: shadow, body, display, foot,
    // hose, nozzle, then a faint highlight on top. These colours are final, unlike those of the
    // white icons.
    Canvas c(256, 256);
    Color body = Hex(0xF26B1D);
    c.Fill(Path().RoundRect(70, 232, 132, 10, 5), WithAlpha(kBlack, 0.25f));
    Path pump;
    pump.RoundRect(58, 34, 120, 196, 22);
    // Gradient points are canvas coordinates, not relative to the shape. The shading runs from x =
    // 58 to 178, exactly the sides of the pump, so moving the pump means moving them as well.
    c.Fill(pump,
           Paint::Linear({58, 0}, {178, 0}, {{0.0f, Lighten(body, 0.2f)}, {0.5f, body}, {1.0f, Darken(body, 0.2f)}}));
    c.Fill(Path().RoundRect(76, 56, 84, 58, 10),
           Paint::Linear({0, 56}, {0, 114}, {{0.0f, Hex(0xFFFFFF)}, {1.0f, Hex(0xDDE6EE)}}));
    c.Fill(Path().Rect(92, 78, 52, 12), Hex(0xF26B1D), 0.8f);
    c.Fill(Path().RoundRect(48, 212, 140, 26, 8), Hex(0x3A3F45));
    // Hose and nozzle.
    Path hose;
    hose.Stroke({{178, 70}, {208, 80}, {214, 150}, {200, 176}}, 12);
    c.Fill(hose, Hex(0x2B2F34));
    c.Fill(Path().RoundRect(196, 44, 22, 42, 6), Hex(0x3A3F45));
    c.Fill(Path().Ellipse(96, 60, 40, 16), WithAlpha(kWhite, 1.0f), 0.15f);
    return c;
}

// The dollar sign drawn as two arcs and a bar, embossed on a coin.
Canvas CoinIcon() {
    // The shadow is the coin's own circle moved down by 6, so just a sliver shows below once the
    // coin covers it.
    Canvas c(256, 256);
    c.Fill(Path().Circle(128, 134, 114), WithAlpha(kBlack, 0.25f));
    c.Fill(Path().Circle(128, 128, 114),
           Paint::Linear({0, 14}, {0, 242}, {{0.0f, Hex(0xFFE58A)}, {0.5f, Hex(0xF2B81C)}, {1.0f, Hex(0xC98A0B)}}));
    // The gradient centre lies up and to the left of the coin's centre, which makes the light seem
    // to come from there. The darker ring drawn next marks the edge of this inner face.
    c.Fill(Path().Circle(128, 128, 92), Paint::Radial({110, 100}, 130, {{0.0f, Hex(0xFFD54A)}, {1.0f, Hex(0xE09A10)}}));
    c.Fill(Path().Ring(128, 128, 92, 86), Hex(0xB57A08), 0.6f);
    // Draws the sign once, moved by off. The upper arc runs backwards over the top and the left
    // side and ends at (128, 128). The lower arc starts at that same point, 154 - 26 = 128, so the
    // two join into one S that can be stroked as a single line. Changing a centre or a radius of
    // one arc alone would break the joint.
    auto sign = [&](Vec2 off, Color col) {
        Path s;
        auto upper = ArcPoints(128 + off.x, 102 + off.y, 34, 26, -kPi * 0.15f, -kPi * 1.5f + 0.0f);
        auto lower = ArcPoints(128 + off.x, 154 + off.y, 34, 26, -kPi * 0.5f, kPi * 0.85f);
        std::vector<Vec2> path = upper;
        path.insert(path.end(), lower.begin(), lower.end());
        s.Stroke(path, 16);
        s.Line(128 + off.x, 58 + off.y, 128 + off.x, 198 + off.y, 12);
        c.Fill(s, col);
    };
    // The dark copy goes first, 3 pixels lower, and the light one covers most of it. In the
    // opposite order the shadow would lie over the sign.
    sign({0, 3}, Hex(0xB57A08));
    sign({0, 0}, Hex(0xFFF2C2));
    c.Fill(Path().Ellipse(104, 70, 60, 26), WithAlpha(kWhite, 1.0f), 0.22f);
    return c;
}

// The white variant is one flat circle without shadow or shading, so it can be tinted. The other
// keeps a white rim of 10 pixels, 56 - 46, around its orange face. Its shadow reaches y = 124 and
// still fits the 128 canvas.
Canvas Knob(bool white) {
    Canvas c(128, 128);
    if (white) {
        c.Fill(Path().Circle(64, 64, 56), kWhite);
        return c;
    }
    c.Fill(Path().Circle(64, 68, 56), WithAlpha(kBlack, 0.3f));
    c.Fill(Path().Circle(64, 64, 56), kWhite);
    c.Fill(Path().Circle(64, 64, 46), Paint::Linear({0, 18}, {0, 110}, {{0.0f, Hex(0xFFB04A)}, {1.0f, Hex(0xE8620F)}}));
    c.Fill(Path().Ellipse(64, 42, 30, 14), WithAlpha(kWhite, 1.0f), 0.3f);
    return c;
}

// A fanned hand of three cards; a gap round the front card keeps them apart.
Canvas CardsIcon() {
    // grow widens the card on all four sides and rounds its corners by the same amount, so card(0,
    // 0, 9) is the front card with a margin of 9. The turn is about (128, 170), low in the card,
    // which spreads the tops more than the bottoms; dx then shifts the result sideways.
    auto card = [](float angle, float dx, float grow) {
        Path c;
        c.RoundRect(78 - grow, 46 - grow, 100 + 2 * grow, 146 + 2 * grow, 14 + grow);
        c.Transform([=](Vec2 q) { return Vec2{128 + dx, 170} + Rotate(q - Vec2{128, 170}, angle); });
        return c;
    };
    Canvas c(256, 256);
    // The enlarged front card is cut out of both rear ones, and the real front card then fills the
    // middle of the opening. The strip of 9 pixels left around it is transparent, so the cards
    // stay distinct even in one colour.
    Path gap = card(0, 0, 9);
    c.Fill(Cut(card(-0.42f, -40, 0), gap), kWhite);
    c.Fill(Cut(card(0.42f, 40, 0), gap), kWhite);
    c.Fill(card(0, 0, 0), kWhite);
    return c;
}

Canvas Dot(Color col) {
    Canvas c(64, 64);
    c.Fill(Path().Circle(32, 32, 28), col);
    return c;
}

// ---- Portrait backgrounds ----------------------------------------------------------------

constexpr int kBgW = 1080, kBgH = 1920;
// The same size as floats, so the layout formulas below need no casts.
constexpr float BW = kBgW, BH = kBgH;

// Scatters count streaks around from, pointing away from it. The generator is seeded by the caller
// and the values are drawn in a fixed order, so a given seed repeats its picture. An extra draw
// inside the loop would change the streaks that follow.
void SpeedLines(Canvas& c, Vec2 from, int count, uint64_t seed, Color col, float maxAlpha) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float a = rng.Range(0, 2 * kPi);
        float r0 = rng.Range(180, 700), len = rng.Range(250, 900), w = rng.Range(2, 7);
        Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        Vec2 p0 = from + d * r0, p1 = from + d * (r0 + len);
        Path p;
        // n is perpendicular to the direction, and w counts to both sides of the line. With w = 5
        // a streak is 2 pixels wide at its near end and 10 at the far end.
        p.Polygon({p0 + n * (w * 0.2f), p1 + n * w, p1 - n * w, p0 - n * (w * 0.2f)});
        // The gradient follows the streak itself and is fully transparent at both ends, so no hard
        // edge shows where it starts or stops. It is strongest at 60 percent of the length.
        c.Fill(p, Paint::Linear(p0, p1,
                                {{0.0f, WithAlpha(col, 0.0f)},
                                 {0.6f, WithAlpha(col, maxAlpha * rng.Range(0.4f, 1.0f))},
                                 {1.0f, WithAlpha(col, 0.0f)}}));
    }
}

// The road is 36 pixels wide at the vanishing point and runs to a quarter of the width beyond
// either side at the bottom, from -270 to 1350. Those lower corners do not depend on vp.x, so the
// road is symmetric just when vp lies in the middle, as in its caller.
void VanishingRoad(Canvas& c, Vec2 vp, Color road, Color line) {
    Path r;
    r.Polygon({{vp.x - 18, vp.y}, {vp.x + 18, vp.y}, {BW * 1.25f, BH}, {-BW * 0.25f, BH}});
    c.Fill(r, Paint::Linear(vp, {vp.x, BH}, {{0.0f, WithAlpha(road, 0.2f)}, {1.0f, road}}));
    // Dashes grow towards the viewer.
    Path dashes;
    // t is the way from the horizon, 0, to the bottom edge, 1. A dash ends at t * 1.18 + 0.01 and
    // the next starts at t * 1.42 + 0.02, so dashes and gaps both grow: the first covers 0.06 to
    // 0.081, the second 0.105 to 0.134. The added constants matter most near the horizon, where t
    // is small.
    for (float t = 0.06f; t < 1.0f; t = t * 1.42f + 0.02f) {
        float t1 = std::min(1.0f, t * 1.18f + 0.01f);
        float y0 = vp.y + (BH - vp.y) * t, y1 = vp.y + (BH - vp.y) * t1;
        float w0 = 4 + 22 * t, w1 = 4 + 22 * t1;
        dashes.Polygon(
            {{vp.x - w0 * 0.5f, y0}, {vp.x + w0 * 0.5f, y0}, {vp.x + w1 * 0.5f, y1}, {vp.x - w1 * 0.5f, y1}});
    }
    c.Fill(dashes, line, 0.85f);
    Path edges;
    edges.Polygon({{vp.x - 16, vp.y}, {vp.x - 13, vp.y}, {-BW * 0.18f, BH}, {-BW * 0.25f, BH}});
    edges.Polygon({{vp.x + 13, vp.y}, {vp.x + 16, vp.y}, {BW * 1.25f, BH}, {BW * 1.18f, BH}});
    c.Fill(edges, line, 0.5f);
}

// Draws one of four portrait scenes; a number other than 1 to 3 gets the carbon weave. The canvas
// starts black and each scene paints over it in layers, so the order of the fills inside a case is
// part of the picture.
Canvas Background(int which) {
    Canvas c(kBgW, kBgH, kBlack);
    switch (which) {
        case 1: {  // night road under a deep blue sky
            c.FillAll(
                Paint::Linear({0, 0}, {0, BH}, {{0.0f, Hex(0x0B1230)}, {0.55f, Hex(0x23206A)}, {1.0f, Hex(0x0A0D24)}}));
            // The glow, the streaks and the road all take this point as their centre, which ties
            // them into one perspective. Move it here and they follow together.
            Vec2 vp{BW * 0.5f, BH * 0.58f};
            c.FillAll(Paint::Radial(
                vp, 800, {{0.0f, WithAlpha(Hex(0x6C8CFF), 0.45f)}, {1.0f, WithAlpha(Hex(0x6C8CFF), 0.0f)}}, 0.7f));
            SpeedLines(c, vp, 90, 101, Hex(0xBFD0FF), 0.35f);
            VanishingRoad(c, vp, Hex(0x14173A), Hex(0xE8ECFF));
            break;
        }
        case 2: {  // sunset grid
            c.FillAll(Paint::Linear({0, 0}, {0, BH * 0.55f},
                                    {{0.0f, Hex(0x1B0B3A)}, {0.6f, Hex(0x8A1F6E)}, {1.0f, Hex(0xF0714A)}}));
            // The horizon. The sky gradient above uses the same 55 percent of the height, and the
            // sun, the ground, the grid and the glow are placed from this value.
            float hy = BH * 0.55f;
            Path sun;
            sun.Circle(BW * 0.5f, hy - 170, 260);
            for (int i = 0; i < 6; ++i)
                sun.Rect(0, hy - 190 + static_cast<float>(i) * 34, BW, 6.0f + static_cast<float>(i) * 3, true);
            // The sun's centre is 170 above the horizon and its radius is 260, so it would hang 90
            // pixels below. The mask keeps the part above. The bands cut out of it grow from 6 to
            // 21 pixels towards the horizon.
            Mask above = c.MakeMask(Path().Rect(0, 0, BW, hy));
            c.Fill(sun, Paint::Linear({0, hy - 430}, {0, hy}, {{0.0f, Hex(0xFFE27A)}, {1.0f, Hex(0xFF5E7E)}}), 1.0f,
                   &above);
            c.Fill(Path().Rect(0, hy, BW, BH - hy),
                   Paint::Linear({0, hy}, {0, BH}, {{0.0f, Hex(0x2A0E45)}, {1.0f, Hex(0x0B0618)}}));
            Path grid;
            // The 29 lines stand 18 pixels apart at the horizon and 260 at the bottom, so they fan
            // out like parallel lines on a plain. Many of them leave the canvas at the sides,
            // which fills the lower corners.
            for (int i = -14; i <= 14; ++i) {
                grid.Line(BW * 0.5f + static_cast<float>(i) * 18, hy, BW * 0.5f + static_cast<float>(i) * 260, BH, 3);
            }
            // The cross lines follow the same idea as the road's dashes: the step grows with t,
            // and so does the thickness, from about 2 to at most 5 pixels.
            for (float t = 0.02f; t < 1.0f; t = t * 1.35f + 0.015f) {
                float y = hy + (BH - hy) * t;
                grid.Rect(0, y, BW, 2 + 3 * t);
            }
            c.Fill(grid, Hex(0xFF4FD8), 0.55f);
            // A band of light 100 pixels high, brightest 10 below the horizon. It comes after the
            // grid so that it softens the seam where sky and ground meet.
            c.FillAll(Paint::Linear({0, hy - 40}, {0, hy + 60},
                                    {{0.0f, WithAlpha(Hex(0xFF7BD5), 0.0f)},
                                     {0.5f, WithAlpha(Hex(0xFF7BD5), 0.35f)},
                                     {1.0f, WithAlpha(Hex(0xFF7BD5), 0.0f)}}));
            break;
        }
        case 3: {  // teal with diagonal speed streaks and faint hexagons
            c.FillAll(
                Paint::Linear({0, 0}, {BW, BH}, {{0.0f, Hex(0x0E6F7A)}, {0.5f, Hex(0x0B3B5E)}, {1.0f, Hex(0x071A33)}}));
            Path hexes;
            // Odd rows are shifted by half a column, 60, which makes a honeycomb. A hexagon of
            // radius 66 standing on a corner is about 114 wide, so columns 120 apart leave a
            // narrow gap. The row step 104 is 120 times half the square root of 3; changing one
            // spacing means changing the other.
            for (int row = 0; row < 24; ++row) {
                for (int col = 0; col < 10; ++col) {
                    float x = static_cast<float>(col) * 120 + static_cast<float>(row % 2) * 60,
                          y = static_cast<float>(row) * 104;
                    hexes.Stroke(ArcPoints(x, y, 66, 66, kPi / 6, kPi / 6 + 2 * kPi, 6), 3, true);
                }
            }
            c.Fill(hexes, WithAlpha(kWhite, 1.0f), 0.05f);
            Rng rng(303);
            // The streaks share one direction, about 30 degrees upwards to the right, with n
            // perpendicular to it. Starting points reach 400 pixels left of the picture, so some
            // streaks enter from outside. Both width and opacity rise along the way, giving a
            // thin, faint tail.
            for (int i = 0; i < 40; ++i) {
                float x = rng.Range(-400, BW + 200), y = rng.Range(0, BH), len = rng.Range(300, 900),
                      w = rng.Range(3, 14);
                Vec2 d = Vec2{0.87f, -0.5f}, n{0.5f, 0.87f};
                Vec2 p0{x, y}, p1 = p0 + d * len;
                Path p;
                p.Polygon({p0, p1, p1 + n * w, p0 + n * (w * 0.3f)});
                c.Fill(p, Paint::Linear(p0, p1,
                                        {{0.0f, WithAlpha(Hex(0x7FF3FF), 0.0f)},
                                         {1.0f, WithAlpha(Hex(0x7FF3FF), rng.Range(0.1f, 0.4f))}}));
            }
            break;
        }
        default: {  // graphite carbon weave with red accents
            // Splits the picture into squares of 24 pixels and alternates the direction of the
            // ripple like a chessboard, which gives the woven look. Within a square the sine goes
            // from 0 up to 1 and back, so the grey stays between 0.1175 and 0.135. Blue is raised
            // by 8 percent for a cooler tone.
            c.FillAll(Paint::Func([](float x, float y) {
                int cx = static_cast<int>(x) / 24, cy = static_cast<int>(y) / 24;
                float fx = x - static_cast<float>(cx) * 24, fy = y - static_cast<float>(cy) * 24;
                bool along = ((cx + cy) % 2) == 0;
                float ripple = 0.5f + 0.5f * std::sin((along ? fx : fy) / 24.0f * kPi);
                float v = 0.10f + 0.035f * ripple;
                return Color{v, v, v * 1.08f, 1};
            }));
            // Lightens the upper middle and darkens the rest towards the corners. It is laid
            // before the stripes so that it does not dull their red.
            c.FillAll(Paint::Radial({BW * 0.5f, BH * 0.4f}, 1300,
                                    {{0.0f, WithAlpha(kWhite, 0.12f)}, {1.0f, WithAlpha(kBlack, 0.5f)}}));
            Path stripes;
            // Each stripe is 60 wide and the next starts 70 further on, leaving gaps of 10. The
            // second polygon is the first turned by half a turn about the middle of the picture: x
            // becomes BW - x and y becomes BH - y. Change both together to keep the symmetry.
            for (int i = 0; i < 3; ++i) {
                float o = static_cast<float>(i) * 70;
                stripes.Polygon(
                    {{-200 + o, BH}, {-140 + o, BH}, {BW * 0.55f + o, BH * 0.55f}, {BW * 0.55f - 60 + o, BH * 0.55f}});
                stripes.Polygon({{BW + 200 - o, 0},
                                 {BW + 140 - o, 0},
                                 {BW * 0.45f - o, BH * 0.45f},
                                 {BW * 0.45f + 60 - o, BH * 0.45f}});
            }
            c.Fill(
                stripes,
                Paint::Linear({0, BH}, {BW, 0},
                              {{0.0f, Hex(0xE0262F)}, {0.5f, WithAlpha(Hex(0xE0262F), 0.15f)}, {1.0f, Hex(0xE0262F)}}),
                0.8f);
            break;
        }
    }
    return c;
}

// ---- Mask windows ------------------------------------------------------------------------

Canvas WhiteShape(int w, int h, const Path& p) {
    // The masks, windows and plain interface shapes go through here: white where the path covers,
    // transparent elsewhere.
    Canvas c(w, h);
    c.Fill(p, kWhite);
    return c;
}

// The circle reaches down to y = 310 and the flared foot starts at 250, so they overlap and form
// one opening.
Path Keyhole() {
    Path p;
    p.Circle(256, 190, 120);
    p.Polygon({{200, 250}, {312, 250}, {360, 470}, {152, 470}});
    return p;
}

// Divides the 512 square into n equal bands and puts one rounded slit into each, taking 64 percent
// of the band with 18 percent free on both sides. For n = 5 a band is 102.4, the first slit starts
// at about 18.4 and is about 65.5 thick. n must be above zero, since it divides.
Path Slits(bool horizontal, int n) {
    Path p;
    float gap = 512.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        float o = gap * static_cast<float>(i) + gap * 0.18f;
        if (horizontal) {
            p.RoundRect(24, o, 464, gap * 0.64f, gap * 0.3f);
        } else {
            p.RoundRect(o, 24, gap * 0.64f, 464, gap * 0.3f);
        }
    }
    return p;
}

// Wraps a drawing function into a job. The picture is made when the job runs, on whichever thread
// takes it, so make has to own or copy what it uses. The result of WritePng is passed on as the
// job's success, and a higher weight makes main start the job earlier.
Job PngJob(const std::string& path, std::function<Canvas()> make, bool alpha, int weight = 1) {
    return {path, [make, alpha](const std::string& full) { return WritePng(full, make(), alpha); }, weight};
}

}  // namespace

void AddUiJobs(Jobs& jobs) {
    for (auto& j : Icons()) jobs.push_back(std::move(j));
    jobs.push_back(PngJob("images/icons/cards.png", CardsIcon, true));
    jobs.push_back(PngJob("images/icons/gas.png", GasIcon, true));
    jobs.push_back(PngJob("images/icons/dollar.png", CoinIcon, true));
    jobs.push_back(PngJob(
        "images/icons/Slider_knob.png", [] { return Knob(false); }, true));
    jobs.push_back(PngJob(
        "images/icons/Slider_knob_white.png", [] { return Knob(true); }, true));
    jobs.push_back(PngJob(
        "images/icons/circle_orange.png", [] { return Dot(Hex(0xFF8C1A)); }, true));
    jobs.push_back(PngJob(
        "images/icons/circle_white.png", [] { return Dot(kWhite); }, true));
    jobs.push_back(PngJob(
        "images/icons/mask-square.png", [] { return Canvas(512, 512, kWhite); }, true));

    const char* bgNames[] = {"bg", "bg-2", "bg-3", "bg-4"};
    // i is captured by copy because the job runs long after this loop has ended. Background counts
    // from 1, so bg-4 asks for 4 and gets the default scene. These pictures are opaque, and the
    // weight of 40 moves them ahead of the small icons.
    for (int i = 0; i < 4; ++i) {
        jobs.push_back(PngJob(
            std::string("images/bg/") + bgNames[i] + ".png", [i] { return Background(i + 1); }, false, 40));
    }
    jobs.push_back(PngJob(
        "images/bg/mask_2.png", [] { return WhiteShape(512, 512, Keyhole()); }, true));
    jobs.push_back(PngJob(
        "images/bg/mask_4.png", [] { return WhiteShape(512, 512, Slits(true, 5)); }, true));

    // The position in this list is the number in the file name, mask_0 to mask_5. Inserting or
    // reordering entries gives existing names a different shape, so a new one belongs at the end.
    std::vector<std::function<Path()>> masks = {
        [] { return Path().Circle(256, 256, 240); },
        [] {
            return Path().Polygon({{256, 16}, {496, 256}, {256, 496}, {16, 256}});
        },
        [] { return Path().Star(256, 270, 250, 110, 5); },
        [] { return Slits(false, 5); },
        [] { return Path().RegularPolygon(256, 256, 250, 6); },
        [] { return Path().Rect(176, 16, 160, 480).Rect(16, 176, 480, 160); },
    };
    for (size_t i = 0; i < masks.size(); ++i) {
        // A copy for the job to capture, since the list is local and gone by the time the job
        // runs.
        auto shape = masks[i];
        jobs.push_back(PngJob(
            "images/masks/mask_" + std::to_string(i) + ".png", [shape] { return WhiteShape(512, 512, shape()); },
            true));
    }

    // The mask quiz's windows, easiest first; the scene stretches them across the photograph.
    std::vector<std::function<Path()>> windows = {
        [] { return Path().RoundRect(0, 0, 512, 512, 60); },
        [] { return Path().Ellipse(256, 256, 256, 256); },
        [] {
            // Three bars of 150 with gaps of 23 between them and 8 pixels free at both sides.
            return Path().RoundRect(8, 0, 150, 512, 30).RoundRect(181, 0, 150, 512, 30).RoundRect(354, 0, 150, 512, 30);
        },
        [] { return Slits(false, 9); },
        [] {
            Path p;
            // 24 holes in three rows of eight. The column step is 64 and a hole is 52 across, so
            // 12 pixels stay closed between neighbours; the rows are centred at 85, 256 and 427.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 8; ++col)
                    p.Circle(32 + 64 * static_cast<float>(col), 85 + 171 * static_cast<float>(row), 26);
            return p;
        },
    };
    for (size_t i = 0; i < windows.size(); ++i) {
        auto shape = windows[i];
        jobs.push_back(PngJob(
            "images/masks/window_" + std::to_string(i) + ".png", [shape] { return WhiteShape(512, 512, shape()); },
            true));
    }
    // Shown in place of a car photograph that is missing.
    jobs.push_back(PngJob(
        "images/ui/photo_missing.png",
        [] {
            // A camera drawn in one pale tone. The lens ring is made by painting a disc in the
            // background colour over the body, so that colour must match the canvas colour above.
            // The result is opaque, like the photograph it replaces.
            Canvas c(800, 500, Hex(0x1C2750));
            c.Fill(Path().RoundRect(300, 170, 200, 140, 24).RoundRect(350, 140, 100, 40, 12), WithAlpha(kWhite, 0.35f));
            c.Fill(Path().Circle(400, 240, 46), Hex(0x1C2750));
            c.Fill(Path().Circle(400, 240, 30), WithAlpha(kWhite, 0.35f));
            return c;
        },
        false));

    jobs.push_back(PngJob(
        "images/ui/panel.png", [] { return WhiteShape(256, 256, Path().RoundRect(0, 0, 256, 256, 48)); }, true));
    jobs.push_back(PngJob(
        "images/ui/button.png", [] { return WhiteShape(256, 128, Path().RoundRect(0, 0, 256, 128, 40)); }, true));
    // The radius is half the height, 48 of 96, so both ends are full half circles.
    jobs.push_back(PngJob(
        "images/ui/pill.png", [] { return WhiteShape(256, 96, Path().RoundRect(0, 0, 256, 96, 48)); }, true));
    // The pill with diagonal bands: a score bar that shows a miss by its pattern, not only its colour.
    jobs.push_back(PngJob(
        "images/ui/pill_hatched.png",
        [] {
            // The faint pill goes down first and the full-strength bands on top. The bands overrun
            // the rounded ends, so the mask made from the same path trims them.
            Canvas c(256, 96);
            const Path pill = Path().RoundRect(0, 0, 256, 96, 48);
            const Mask inside = c.MakeMask(pill);
            c.Fill(pill, kWhite, 0.35f);
            // Steep here: the bars stretch the picture wide and flat, which lays the bands at
            // about 45 degrees on screen.
            Path bands;
            // Bands are 7 wide and 16 apart, and lean 20 pixels over the height of 96. Starting at
            // -24 keeps the pattern going at the left end, where a band that began at 0 would
            // already lean away from the edge.
            for (float x = -24; x < 256; x += 16) bands.Append(Path().Line(x, 96, x + 20, 0, 7));
            c.Fill(bands, kWhite, 1.0f, &inside);
            return c;
        },
        true));
    jobs.push_back(PngJob(
        "images/ui/circle.png", [] { return WhiteShape(256, 256, Path().Circle(128, 128, 128)); }, true));
    jobs.push_back(PngJob(
        "images/ui/hex.png", [] { return WhiteShape(256, 256, Path().RegularPolygon(128, 128, 128, 6)); }, true));
    jobs.push_back(PngJob(
        "images/ui/card.png",
        [] {
            // Opaque edge, a half-transparent inner line, opaque face: tinting keeps the line.
            Canvas c(256, 256);
            // Each of the first two fills leaves out the area of the next, so the three never
            // overlap. An edge filled all the way through would lie beneath the line from 10 to 14
            // and hide its transparency.
            c.Fill(Path().RoundRect(0, 0, 256, 256, 32).RoundRect(10, 10, 236, 236, 24, true), kWhite);
            c.Fill(Path().RoundRect(10, 10, 236, 236, 24).RoundRect(14, 14, 228, 228, 20, true), kWhite, 0.55f);
            c.Fill(Path().RoundRect(14, 14, 228, 228, 20), kWhite);
            return c;
        },
        true));
    jobs.push_back(PngJob(
        "images/ui/shadow.png",
        [] {
            // The margin of 36 pixels gives the blur room to spread; a shape reaching the border
            // would have its soft edge cut off. The blur has to come after the fill, as it works
            // on what is already drawn.
            Canvas c(256, 256);
            c.Fill(Path().RoundRect(36, 36, 184, 184, 36), WithAlpha(kBlack, 0.6f));
            c.Blur(12);
            return c;
        },
        true));
    jobs.push_back(PngJob(
        "images/ui/gradient_v.png",
        [] {
            // Nothing changes from left to right, so a narrow picture is enough.
            Canvas c(64, 256);
            c.FillAll(Paint::Linear({0, 0}, {0, 256}, {{0.0f, kWhite}, {1.0f, WithAlpha(kWhite, 0.0f)}}));
            return c;
        },
        true));
    jobs.push_back(PngJob(
        "images/ui/glow.png",
        [] {
            Canvas c(256, 256);
            // The light falls to zero at radius 128, exactly the distance to the nearest border,
            // so the square outline stays invisible. The steps in between drop fast at first, to
            // 45 percent at about 45 pixels, and then trail off.
            c.FillAll(Paint::Radial({128, 128}, 128,
                                    {{0.0f, kWhite},
                                     {0.35f, WithAlpha(kWhite, 0.45f)},
                                     {0.7f, WithAlpha(kWhite, 0.1f)},
                                     {1.0f, WithAlpha(kWhite, 0.0f)}}));
            return c;
        },
        true));
    jobs.push_back(PngJob(
        "images/ui/spark.png",
        [] {
            Canvas c(64, 64);
            // A faint halo first, then a sharp four-pointed star over it. The inner radius of 4
            // against an outer one of 31 makes the rays thin.
            c.FillAll(Paint::Radial(
                {32, 32}, 32,
                {{0.0f, WithAlpha(kWhite, 0.8f)}, {0.4f, WithAlpha(kWhite, 0.15f)}, {1.0f, WithAlpha(kWhite, 0.0f)}}));
            c.Fill(Path().Star(32, 32, 31, 4, 4), kWhite);
            return c;
        },
        true));
}

}  // namespace gen
