// Country flags, simplified but recognisable: stripes, crosses, discs and simple emblems
// built from basic shapes. Emblems with writing or fine drawing become plain shapes.
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "Families.h"
#include "Output.h"

namespace gen {

namespace {

// Paints simplified country flags on a 300 by 200 pixel canvas and turns each into a job that
// writes one PNG. A table maps country codes to small drawing functions, which work through a
// shared set of helpers for stripes, crosses, stars and crescents. Later paint covers earlier
// paint, so the order of calls inside a design is part of the design. When a job runs, it makes
// its own blank canvas, runs the design, adds the edge and writes the file; jobs share nothing but
// the read-only table. Queuing the jobs also compares the designs with the list of flag codes and
// warns about differences.
constexpr int kW = 300, kH = 200;
// Float copies of the canvas size, so that designs can be given as fractions. Sizes that must look
// the same in both directions, such as radii and stroke widths, are fractions of H alone; mixing
// in W would stretch them by half.
constexpr float W = kW, H = kH;

// The canvas of one flag with its drawing helpers. It starts out white, and some designs count on
// that: JP paints nothing but its disc, and MT leaves its left half to the background.
struct Flag {
    Canvas c{kW, kH, kWhite};

    // Both Rect and Fill paint at full opacity. A clip mask is needed just where a shape sticks
    // out of the area it belongs to, and it must come from the same canvas.
    void Rect(float x, float y, float w, float h, Color col, const Mask* clip = nullptr) {
        c.Fill(Path().Rect(x, y, w, h), col, 1.0f, clip);
    }
    void Fill(const Path& p, Color col, const Mask* clip = nullptr) { c.Fill(p, col, 1.0f, clip); }
    // Weights are shares of the whole and need not add up to anything: {2, 1, 1} gives stripes of
    // 100, 50 and 50 pixels. Left empty, they become equal shares. When given, there must be at
    // least one weight per colour, since they are read by the colour's index, and their sum must
    // not be zero.
    void Horiz(std::vector<Color> cols, std::vector<float> weights = {}) {
        if (weights.empty()) weights.assign(cols.size(), 1.0f);
        float total = 0;
        for (float w : weights) total += w;
        float y = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            float h = H * weights[i] / total;
            // Each stripe runs half a pixel into the next one, which then paints over it. Three
            // equal stripes meet at 66.67, inside a pixel, and without the overlap the background
            // could shine through there as a thin seam.
            Rect(0, y, W, h + 0.5f, cols[i]);
            y += h;
        }
    }
    // The same split along x, with the same rules for weights: {2, 3} gives 120 and 180 pixels.
    void Vert(std::vector<Color> cols, std::vector<float> weights = {}) {
        if (weights.empty()) weights.assign(cols.size(), 1.0f);
        float total = 0;
        for (float w : weights) total += w;
        float x = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            float w = W * weights[i] / total;
            Rect(x, 0, w + 0.5f, H, cols[i]);
            x += w;
        }
    }
    // Nordic cross, its upright towards the hoist; an inner cross when inner.a > 0.
    void Nordic(Color bg, Color cross, Color inner = kClear) {
        Rect(0, 0, W, H, bg);
        // The upright is centred at x = 108 and both bars are 50 pixels thick, so the upright
        // covers x 83 to 133 and the crossbar y 75 to 125.
        float cx = W * 0.36f, t = H * 0.25f;
        Rect(cx - t * 0.5f, 0, t, H, cross);
        Rect(0, H * 0.5f - t * 0.5f, W, t, cross);
        // The inner cross is half as thick and painted last on the same centre lines, which leaves
        // 12.5 pixels of the outer colour on either side of it. Flags with a single cross leave
        // out the colour and skip this step.
        if (inner.a > 0) {
            float t2 = t * 0.5f;
            Rect(cx - t2 * 0.5f, 0, t2, H, inner);
            Rect(0, H * 0.5f - t2 * 0.5f, W, t2, inner);
        }
    }
    // The inner radius is given as a ratio of r. The default 0.382 is that of a regular
    // five-pointed star, whose edges line up across the star; stars with more points pass their
    // own, larger ratio. The rotation is in radians.
    void Star(float x, float y, float r, Color col, float rot = 0, int points = 5, float inner = 0.382f) {
        Fill(Path().Star(x, y, r, r * inner, points, rot), col);
    }
    // A crescent opening towards +x: a disc with an offset disc taken out of it.
    void Crescent(float x, float y, float r, float cut, float shift, Color col) {
        // The second disc is a hole, not paint, so whatever lies below shows through. For open
        // horns it must reach past the rim, that is cut + shift > r; AZ has 25 + 8 against 30, and
        // its thickest part is 30 + 8 - 25 = 13 pixels. A negative shift opens the crescent to the
        // left.
        Fill(Path().Circle(x, y, r).Circle(x + shift, y, cut, true), col);
    }
    // Fits any rectangle, so the same code serves as the whole flag and as the corner of AU and
    // NZ. The layers go from back to front: blue field, white diagonals, red diagonals, white
    // cross, red cross. Width and height must not be zero, as the diagonals' length is a divisor.
    void UnionJack(float x, float y, float w, float h) {
        // Thick diagonals stick out beyond the corners they run to. In a corner flag they would
        // spill onto the field around it, so every layer is clipped to the rectangle.
        Mask clip = c.MakeMask(Path().Rect(x, y, w, h));
        Rect(x, y, w, h, Hex(0x012169), &clip);
        // All thicknesses count in thirtieths of the height: one unit is 6.67 pixels on a full
        // flag and 3.33 in a half-height corner.
        float u = h / 30.0f;
        Path white, red;
        white.Line(x, y, x + w, y + h, 6 * u).Line(x + w, y, x, y + h, 6 * u);
        Fill(white, kWhite, &clip);
        // The red diagonals sit off-centre, turning the same way round the middle.
        Vec2 c0{x + w * 0.5f, y + h * 0.5f};
        // Draws a red strip from the centre to one corner, moved sideways by one unit. It is two
        // units wide, so it covers 0 to 2 units on one side of the white diagonal's middle; of the
        // white, which reaches 3 units each way, 1 unit stays visible on that side and 3 on the
        // other. The sideways direction is taken from the strip's own direction, so the same side
        // value for all four corners gives the pinwheel.
        auto half = [&](Vec2 end, float side) {
            Vec2 d = end - c0;
            float len = Length(d);
            Vec2 n{-d.y / len * side * u, d.x / len * side * u};
            red.Line(c0.x + n.x, c0.y + n.y, end.x + n.x, end.y + n.y, 2 * u);
        };
        half({x, y}, 1);
        half({x + w, y + h}, 1);
        half({x + w, y}, 1);
        half({x, y + h}, 1);
        Fill(red, Hex(0xC8102E), &clip);
        // The upright crosses come after the diagonals and hide the place where the four strips
        // meet. White is 10 units wide and red 6, leaving a white edge of 2 units on both sides.
        Rect(x + w * 0.5f - 5 * u, y, 10 * u, h, kWhite, &clip);
        Rect(x, y + h * 0.5f - 5 * u, w, 10 * u, kWhite, &clip);
        Rect(x + w * 0.5f - 3 * u, y, 6 * u, h, Hex(0xC8102E), &clip);
        Rect(x, y + h * 0.5f - 3 * u, w, 6 * u, Hex(0xC8102E), &clip);
    }
    // Rays are the points of a star whose valleys lie just inside r, so they grow out of the body
    // without a gap. For AR, r = 16 and rayLen = 12 put the tips at 28 pixels and the valleys at
    // 14.7.
    void Sun(float x, float y, float r, Color col, int rays, float rayLen) {
        Fill(Path().Star(x, y, r + rayLen, r * 0.92f, rays), col);
        Fill(Path().Circle(x, y, r * 0.8f), col);
    }
};

Color C(uint32_t rgb) { return Hex(rgb); }

using Draw = std::function<void(Flag&)>;

// Built on the first call and never changed afterwards. AddFlagJobs relies on that: it keeps
// pointers to the drawing functions in here, which stay valid until the jobs run. Keys must be
// unique, because a code entered twice would silently lose one of its designs.
const std::map<std::string, Draw>& Designs() {
    static const std::map<std::string, Draw> designs = {
        {"AE",
         [](Flag& f) {
             f.Horiz({C(0x00732F), kWhite, kBlack});
             // Painted over the finished stripes, covering their first 75 pixels; before them it
             // would disappear.
             f.Rect(0, 0, W * 0.25f, H, C(0xFF0000));
         }},
        {"AM",
         [](Flag& f) {
             f.Horiz({C(0xD90012), C(0x0033A0), C(0xF2A800)});
         }},
        {"AR",
         [](Flag& f) {
             f.Horiz({C(0x74ACDF), kWhite, C(0x74ACDF)});
             f.Sun(W * 0.5f, H * 0.5f, H * 0.08f, C(0xF6B40E), 16, H * 0.06f);
         }},
        {"AT",
         [](Flag& f) {
             f.Horiz({C(0xC8102E), kWhite, C(0xC8102E)});
         }},
        {"AU",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x012169));
             f.UnionJack(0, 0, W * 0.5f, H * 0.5f);
             // The big star stands under the middle of the corner flag, at x = 75, and clears it:
             // the corner ends at y = 100 and the star begins at 128. The last star of the group
             // is the smallest and keeps the default five points.
             f.Star(W * 0.25f, H * 0.75f, H * 0.11f, kWhite, 0, 7, 0.45f);
             f.Star(W * 0.75f, H * 0.84f, H * 0.055f, kWhite, 0, 7, 0.45f);
             f.Star(W * 0.61f, H * 0.46f, H * 0.055f, kWhite, 0, 7, 0.45f);
             f.Star(W * 0.75f, H * 0.2f, H * 0.055f, kWhite, 0, 7, 0.45f);
             f.Star(W * 0.88f, H * 0.4f, H * 0.055f, kWhite, 0, 7, 0.45f);
             f.Star(W * 0.82f, H * 0.55f, H * 0.03f, kWhite);
         }},
        {"AZ",
         [](Flag& f) {
             f.Horiz({C(0x00B5E2), C(0xEF3340), C(0x509E2F)});
             f.Crescent(W * 0.47f, H * 0.5f, H * 0.15f, H * 0.125f, H * 0.04f, kWhite);
             f.Star(W * 0.57f, H * 0.5f, H * 0.06f, kWhite, 0, 8, 0.5f);
         }},
        {"BD",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x006A4E));
             f.Fill(Path().Circle(W * 0.45f, H * 0.5f, H * 0.3f), C(0xF42A41));
         }},
        {"BE",
         [](Flag& f) {
             f.Vert({kBlack, C(0xFDDA24), C(0xEF3340)});
         }},
        {"BG",
         [](Flag& f) {
             f.Horiz({kWhite, C(0x00966E), C(0xD62612)});
         }},
        {"BO",
         [](Flag& f) {
             f.Horiz({C(0xD52B1E), C(0xF9E300), C(0x007934)});
         }},
        {"BR",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x009C3B));
             f.Fill(Path().Polygon(
                        {{W * 0.5f, H * 0.09f}, {W * 0.93f, H * 0.5f}, {W * 0.5f, H * 0.91f}, {W * 0.07f, H * 0.5f}}),
                    C(0xFFDF00));
             f.Fill(Path().Circle(W * 0.5f, H * 0.5f, H * 0.25f), C(0x002776));
             // The mask is the same circle as the blue disc, so the white band ends exactly at its
             // rim. Change the two circles together.
             Mask globe = f.c.MakeMask(Path().Circle(W * 0.5f, H * 0.5f, H * 0.25f));
             // The arc's centre lies below the canvas, at (135, 210). As y grows downwards,
             // negative angles are the upper side, and the radius of 120 brings the top of the
             // band to y = 90, near the disc's middle.
             f.Fill(Path().Arc(W * 0.45f, H * 1.05f, H * 0.6f, -kPi * 0.85f, -kPi * 0.25f, H * 0.05f), kWhite, &globe);
             Path stars;
             for (auto [x, y] : std::vector<std::pair<float, float>>{{0.47f, 0.62f},
                                                                     {0.53f, 0.66f},
                                                                     {0.5f, 0.7f},
                                                                     {0.43f, 0.67f},
                                                                     {0.57f, 0.6f},
                                                                     {0.55f, 0.56f},
                                                                     {0.44f, 0.58f}}) {
                 // Path::Star wants the inner radius in pixels, unlike Flag::Star with its ratio:
                 // here 2.4 outside and 1 inside. The stars are gathered in one path and filled in
                 // a single call.
                 stars.Star(W * x, H * y, H * 0.012f, H * 0.005f, 5);
             }
             f.Fill(stars, kWhite);
         }},
        {"BY",
         [](Flag& f) {
             f.Horiz({C(0xC8313E), C(0x4AA657)}, {2, 1});
             f.Rect(0, 0, W * 0.11f, H, kWhite);
             Path orn;
             for (int i = 0; i < 8; ++i) {
                 // Centres of eight equal rows: 12.5, 37.5 and so on, 25 pixels apart. The
                 // diamonds are 20 tall, which leaves gaps of 5, and they stay within the white
                 // band of 33 pixels.
                 float cy = H * (static_cast<float>(i) + 0.5f) / 8.0f;
                 orn.Polygon(
                     {{W * 0.055f, cy - H * 0.05f}, {W * 0.095f, cy}, {W * 0.055f, cy + H * 0.05f}, {W * 0.015f, cy}});
             }
             f.Fill(orn, C(0xC8313E));
         }},
        {"CA",
         [](Flag& f) {
             f.Vert({C(0xD80621), kWhite, C(0xD80621)}, {1, 2, 1});
             // Maple leaf: eleven points and a stem, drawn in a unit box round its centre.
             std::vector<Vec2> leaf = {
                 {0.0f, -0.88f},   {0.13f, -0.62f},  {0.26f, -0.68f},  {0.21f, -0.2f},   {0.47f, -0.47f},
                 {0.53f, -0.33f},  {0.78f, -0.38f},  {0.7f, -0.12f},   {0.82f, -0.06f},  {0.46f, 0.24f},
                 {0.52f, 0.42f},   {0.06f, 0.36f},   {0.06f, 0.78f},   {-0.06f, 0.78f},  {-0.06f, 0.36f},
                 {-0.52f, 0.42f},  {-0.46f, 0.24f},  {-0.82f, -0.06f}, {-0.7f, -0.12f},  {-0.78f, -0.38f},
                 {-0.53f, -0.33f}, {-0.47f, -0.47f}, {-0.21f, -0.2f},  {-0.26f, -0.68f}, {-0.13f, -0.62f}};
             // Both axes scale by H, 76 pixels to a unit, so the leaf keeps its proportions on the
             // wider canvas. Its top tip lands at y = 33 and the stem ends at 159. The points
             // follow the outline in order and must stay so, or the edges would cross.
             for (auto& p : leaf) p = Vec2{W * 0.5f + p.x * H * 0.38f, H * 0.5f + p.y * H * 0.38f};
             f.Fill(Path().Polygon(leaf), C(0xD80621));
         }},
        {"CH",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xDA291C));
             float a = H * 0.6f, t = H * 0.19f;
             f.Rect(W * 0.5f - t * 0.5f, H * 0.5f - a * 0.5f, t, a, kWhite);
             f.Rect(W * 0.5f - a * 0.5f, H * 0.5f - t * 0.5f, a, t, kWhite);
         }},
        {"CI",
         [](Flag& f) {
             f.Vert({C(0xF77F00), kWhite, C(0x009E60)});
         }},
        {"CL",
         [](Flag& f) {
             f.Horiz({kWhite, C(0xD52B1E)});
             // A square with the height of the white stripe; its side comes from H in both
             // directions for that reason.
             f.Rect(0, 0, H * 0.5f, H * 0.5f, C(0x0039A6));
             f.Star(H * 0.25f, H * 0.25f, H * 0.12f, kWhite);
         }},
        {"CN",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xEE1C25));
             Color y = C(0xFFDE00);
             // The stars sit on a grid of 20 units to the height, 10 pixels each: the large star
             // is centred at (50, 50) with a radius of 30.
             float u = H / 20.0f;
             f.Star(5 * u, 5 * u, 3 * u, y);
             for (auto [x, yy] : std::vector<std::pair<float, float>>{{10, 2}, {12, 4}, {12, 7}, {10, 9}}) {
                 // Turns one tip of each small star towards the large star's centre at (5, 5). The
                 // angle points from the small star to that centre, and the added quarter turn
                 // makes up for an unturned star pointing straight up. For the star at (10, 2) the
                 // direction is atan2(3, -5), about 149 degrees, so it is turned by 239.
                 float rot = std::atan2(5 - yy, 5 - x) + kPi * 0.5f;
                 f.Star(x * u, yy * u, 1 * u, y, rot);
             }
         }},
        {"CO",
         [](Flag& f) {
             f.Horiz({C(0xFCD116), C(0x003893), C(0xCE1126)}, {2, 1, 1});
         }},
        {"CR",
         [](Flag& f) {
             f.Horiz({C(0x002B7F), kWhite, C(0xCE1126), kWhite, C(0x002B7F)}, {1, 1, 2, 1, 1});
         }},
        {"CZ",
         [](Flag& f) {
             f.Horiz({kWhite, C(0xD7141A)});
             // Comes after the stripes, since its tip reaches the flag's middle and it covers
             // parts of both.
             f.Fill(Path().Polygon({{0, 0}, {W * 0.5f, H * 0.5f}, {0, H}}), C(0x11457E));
         }},
        {"DE",
         [](Flag& f) {
             f.Horiz({kBlack, C(0xDD0000), C(0xFFCE00)});
         }},
        {"DK", [](Flag& f) { f.Nordic(C(0xC8102E), kWhite); }},
        {"DZ",
         [](Flag& f) {
             f.Vert({C(0x006233), kWhite});
             f.Crescent(W * 0.5f, H * 0.5f, H * 0.25f, H * 0.2f, H * 0.07f, C(0xD21034));
             f.Star(W * 0.55f, H * 0.5f, H * 0.1f, C(0xD21034), -0.3f);
         }},
        {"EE",
         [](Flag& f) {
             f.Horiz({C(0x0072CE), kBlack, kWhite});
         }},
        {"EG",
         [](Flag& f) {
             f.Horiz({C(0xCE1126), kWhite, kBlack});
             Color g = C(0xC09300);
             Path eagle;
             // One outline, mirrored about x = 150, so a change to a point on one side needs its
             // twin on the other. It spans y 76 to 126 and thus stays inside the white stripe,
             // which runs from 66.7 to 133.3.
             eagle.Polygon({{W * 0.5f, H * 0.38f},
                            {W * 0.535f, H * 0.45f},
                            {W * 0.6f, H * 0.42f},
                            {W * 0.56f, H * 0.58f},
                            {W * 0.5f, H * 0.63f},
                            {W * 0.44f, H * 0.58f},
                            {W * 0.4f, H * 0.42f},
                            {W * 0.465f, H * 0.45f}});
             f.Fill(eagle, g);
         }},
        {"ES",
         [](Flag& f) {
             f.Horiz({C(0xAA151B), C(0xF1BF00), C(0xAA151B)}, {1, 2, 1});
             // All parts of the emblem are placed from this point, (90, 100), and move with it.
             // Together they reach from y = 64 to 124, inside the yellow stripe of 50 to 150.
             float x = W * 0.3f, y = H * 0.5f;
             f.Fill(Path().RoundRect(x - H * 0.08f, y - H * 0.12f, H * 0.16f, H * 0.24f, H * 0.06f), C(0xAA151B));
             f.Fill(Path()
                        .Rect(x - H * 0.13f, y - H * 0.1f, H * 0.03f, H * 0.22f)
                        .Rect(x + H * 0.1f, y - H * 0.1f, H * 0.03f, H * 0.22f),
                    C(0xC0C0C0));
             f.Fill(Path().Rect(x - H * 0.06f, y - H * 0.18f, H * 0.12f, H * 0.05f), C(0xC8A000));
         }},
        {"FI", [](Flag& f) { f.Nordic(kWhite, C(0x002F6C)); }},
        {"FR",
         [](Flag& f) {
             f.Vert({C(0x0055A4), kWhite, C(0xEF4135)});
         }},
        {"GB", [](Flag& f) { f.UnionJack(0, 0, W, H); }},
        {"GE",
         [](Flag& f) {
             f.Rect(0, 0, W, H, kWhite);
             Color r = C(0xFF0000);
             f.Rect(W * 0.5f - H * 0.1f, 0, H * 0.2f, H, r);
             f.Rect(0, H * 0.4f, W, H * 0.2f, r);
             for (auto [x, y] :
                  std::vector<std::pair<float, float>>{{0.2f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}}) {
                 float s = H * 0.1f, t = H * 0.035f;
                 f.Rect(W * x - t * 0.5f, H * y - s * 0.5f, t, s, r);
                 f.Rect(W * x - s * 0.5f, H * y - t * 0.5f, s, t, r);
             }
         }},
        {"GH",
         [](Flag& f) {
             f.Horiz({C(0xCE1126), C(0xFCD116), C(0x006B3F)});
             // A five-pointed star reaches farther up than down: r above its centre but about 0.81
             // r below. Centred at 0.52 H, this one covers y 72 to 130, which looks centred in the
             // yellow stripe. MA and VN use the same shift.
             f.Star(W * 0.5f, H * 0.52f, H * 0.16f, kBlack);
         }},
        {"GR",
         [](Flag& f) {
             std::vector<Color> cols;
             // With an odd count, the even stripes give the same colour at top and bottom: five
             // blue and four white.
             for (int i = 0; i < 9; ++i) cols.push_back(i % 2 == 0 ? C(0x0D5EAF) : kWhite);
             f.Horiz(cols);
             // The corner is five stripes high and the cross one stripe thick. Half of the
             // corner's side is 55.6, the middle of the third stripe, so the crossbar lines up
             // with that stripe.
             float s = H * 5.0f / 9.0f;
             f.Rect(0, 0, s, s, C(0x0D5EAF));
             float t = H / 9.0f;
             f.Rect(s * 0.5f - t * 0.5f, 0, t, s, kWhite);
             f.Rect(0, s * 0.5f - t * 0.5f, s, t, kWhite);
         }},
        {"HR",
         [](Flag& f) {
             f.Horiz({C(0xFF0000), kWhite, C(0x171796)});
             float s = H * 0.065f, x0 = W * 0.5f - 2.5f * s, y0 = H * 0.33f;
             // Squares of 13 pixels make a board of 65 by 78. The mask rounds off the outer
             // squares at the corners, which are plain rectangles in the path.
             Mask shield = f.c.MakeMask(Path().RoundRect(x0, y0, 5 * s, 6 * s, s * 1.2f));
             f.Rect(x0, y0, 5 * s, 6 * s, kWhite, &shield);
             Path red;
             for (int r = 0; r < 6; ++r) {
                 for (int q = 0; q < 5; ++q) {
                     // White is already laid under the whole shield, so only the squares with an
                     // even sum of row and column are painted, beginning with red at the top left.
                     if ((r + q) % 2 == 0)
                         red.Rect(x0 + static_cast<float>(q) * s, y0 + static_cast<float>(r) * s, s, s);
                 }
             }
             f.Fill(red, C(0xFF0000), &shield);
         }},
        {"HU",
         [](Flag& f) {
             f.Horiz({C(0xCE2939), kWhite, C(0x477050)});
         }},
        {"ID",
         [](Flag& f) {
             f.Horiz({C(0xFF0000), kWhite});
         }},
        {"IE",
         [](Flag& f) {
             f.Vert({C(0x169B62), kWhite, C(0xFF883E)});
         }},
        {"IL",
         [](Flag& f) {
             f.Rect(0, 0, W, H, kWhite);
             Color b = C(0x0038B8);
             f.Rect(0, H * 0.1f, W, H * 0.15f, b);
             f.Rect(0, H * 0.75f, W, H * 0.15f, b);
             float r = H * 0.2f;
             auto tri = [&](float rot) {
                 std::vector<Vec2> p;
                 for (int i = 0; i < 3; ++i) {
                     // Three corners 120 degrees apart; the quarter turn taken off puts the first
                     // one straight up. The second call passes half a turn and gives the same
                     // triangle upside down. Both are closed outlines in one path, so the
                     // crossings are painted once.
                     float a = rot + 2 * kPi * static_cast<float>(i) / 3.0f - kPi * 0.5f;
                     p.push_back({W * 0.5f + r * std::cos(a), H * 0.5f + r * std::sin(a)});
                 }
                 return p;
             };
             f.Fill(Path().Stroke(tri(0), H * 0.03f, true).Stroke(tri(kPi), H * 0.03f, true), b);
         }},
        {"IN",
         [](Flag& f) {
             f.Horiz({C(0xFF9933), kWhite, C(0x138808)});
             Color n = C(0x000080);
             float r = H * 0.14f;
             f.Fill(Path().Ring(W * 0.5f, H * 0.5f, r, r * 0.86f), n);
             Path spokes;
             for (int i = 0; i < 24; ++i) {
                 // 24 spokes, 15 degrees apart. They are 25.2 pixels long and the ring begins at
                 // 24.1, so each runs under the ring and leaves no gap.
                 float a = 2 * kPi * static_cast<float>(i) / 24.0f;
                 spokes.Line(W * 0.5f, H * 0.5f, W * 0.5f + std::cos(a) * r * 0.9f, H * 0.5f + std::sin(a) * r * 0.9f,
                             1.0f);
             }
             f.Fill(spokes, n);
             // The hub covers the centre, where all the spokes run together.
             f.Fill(Path().Circle(W * 0.5f, H * 0.5f, r * 0.18f), n);
         }},
        {"IR",
         [](Flag& f) {
             f.Horiz({C(0x239F40), kWhite, C(0xDA0000)});
             Color r = C(0xDA0000);
             // Mirror images about x = 150: the negative shift moves the bite to the left, so the
             // first crescent opens left and the second one right.
             f.Crescent(W * 0.48f, H * 0.5f, H * 0.1f, H * 0.085f, -H * 0.03f, r);
             f.Crescent(W * 0.52f, H * 0.5f, H * 0.1f, H * 0.085f, H * 0.03f, r);
             f.Rect(W * 0.5f - 1.5f, H * 0.38f, 3, H * 0.24f, r);
         }},
        {"IS", [](Flag& f) { f.Nordic(C(0x02529C), kWhite, C(0xDC1E35)); }},
        {"IT",
         [](Flag& f) {
             f.Vert({C(0x009246), kWhite, C(0xCE2B37)});
         }},
        {"JM",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x009B3A));
             f.Fill(
                 Path().Polygon({{0, 0}, {W * 0.5f, H * 0.5f}, {0, H}}).Polygon({{W, 0}, {W * 0.5f, H * 0.5f}, {W, H}}),
                 kBlack);
             // The gold bars go last, because they hide the slanted edges where the black
             // triangles meet the green field.
             f.Fill(Path().Line(0, 0, W, H, H * 0.14f).Line(W, 0, 0, H, H * 0.14f), C(0xFED100));
         }},
        {"JP", [](Flag& f) { f.Fill(Path().Circle(W * 0.5f, H * 0.5f, H * 0.3f), C(0xBC002D)); }},
        {"KE",
         [](Flag& f) {
             // The weights add up to 20, so the stripes are 60, 10, 60, 10 and 60 pixels.
             f.Horiz({kBlack, kWhite, C(0xBB0000), kWhite, C(0x006600)}, {6, 1, 6, 1, 6});
             Path spears;
             spears.Line(W * 0.42f, H * 0.85f, W * 0.58f, H * 0.15f, 3)
                 .Line(W * 0.58f, H * 0.85f, W * 0.42f, H * 0.15f, 3);
             // The spears are painted before the shield, which covers the place where they cross.
             f.Fill(spears, kWhite);
             f.Fill(Path().Ellipse(W * 0.5f, H * 0.5f, H * 0.12f, H * 0.3f), C(0xBB0000));
             // The same ellipse as the shield. The black sides are plain rectangles starting 14
             // pixels from the centre, the second one even running off the canvas; the mask trims
             // them to the 10 pixels left up to the shield's rim.
             Mask sh = f.c.MakeMask(Path().Ellipse(W * 0.5f, H * 0.5f, H * 0.12f, H * 0.3f));
             f.Rect(0, 0, W * 0.5f - H * 0.07f, H, kBlack, &sh);
             f.Rect(W * 0.5f + H * 0.07f, 0, W, H, kBlack, &sh);
             f.Fill(Path().Ellipse(W * 0.5f, H * 0.5f, H * 0.025f, H * 0.08f), kWhite);
         }},
        {"KR",
         [](Flag& f) {
             float cx = W * 0.5f, cy = H * 0.5f, r = H * 0.25f;
             Color red = C(0xCD2E3A), blue = C(0x0047A0);
             Path top;
             // Upper half red, lower blue, with the two small discs making the S-curve.
             top.Polygon(ArcPoints(cx, cy, r, r, kPi, 2 * kPi));
             f.Fill(Path().Circle(cx, cy, r), blue);
             f.Fill(top, red);
             // The order makes the curve. The full disc is blue and its upper half red; now the
             // left red disc dips into the blue half and the right blue one rises into the red.
             // Each has half the radius, so the two just touch at the centre.
             f.Fill(Path().Circle(cx - r * 0.5f, cy, r * 0.5f), red);
             f.Fill(Path().Circle(cx + r * 0.5f, cy, r * 0.5f), blue);
             // Draws three bars across the direction ang, 72, 82 and 92 pixels from the centre.
             // The flags in broken go from the innermost bar outwards, and there must be three of
             // them. As y grows downwards, negative angles are above the middle.
             auto trigram = [&](float ang, std::vector<int> broken) {
                 for (int i = 0; i < 3; ++i) {
                     float d = H * 0.36f + static_cast<float>(i) * H * 0.05f;
                     Vec2 c0{cx + std::cos(ang) * d * 1.0f, cy + std::sin(ang) * d};
                     // A unit vector at right angles to the direction from the centre, along which
                     // the bars are laid.
                     Vec2 t{-std::sin(ang), std::cos(ang)};
                     float len = H * 0.1f, th = H * 0.03f;
                     if (broken[static_cast<size_t>(i)]) {
                         for (float s : {-1.0f, 1.0f}) {
                             // Each half runs from 6 to 20 pixels off the bar's middle, leaving a
                             // gap of 12; an unbroken bar covers the full 40.
                             Vec2 a = c0 + t * (s * len * 0.3f), b = c0 + t * (s * len);
                             f.Fill(Path().Line(a.x, a.y, b.x, b.y, th), kBlack);
                         }
                     } else {
                         Vec2 a = c0 - t * len, b = c0 + t * len;
                         f.Fill(Path().Line(a.x, a.y, b.x, b.y, th), kBlack);
                     }
                 }
             };
             trigram(-kPi * 0.8f, {0, 0, 0});
             trigram(-kPi * 0.2f, {1, 0, 1});
             trigram(kPi * 0.2f, {1, 1, 1});
             trigram(kPi * 0.8f, {0, 1, 0});
         }},
        {"KZ",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x00AFCA));
             Color g = C(0xFEC50C);
             f.Sun(W * 0.5f, H * 0.4f, H * 0.12f, g, 32, H * 0.05f);
             Path wings;
             wings.Polygon(
                 {{W * 0.32f, H * 0.62f}, {W * 0.5f, H * 0.7f}, {W * 0.68f, H * 0.62f}, {W * 0.5f, H * 0.76f}});
             f.Fill(wings, g);
             Path orn;
             for (int i = 0; i < 6; ++i) {
                 // Six rows 33.3 pixels apart with diamonds 24 tall, so they never touch.
                 float cy = H * (static_cast<float>(i) + 0.5f) / 6.0f;
                 orn.Polygon(
                     {{W * 0.06f, cy - H * 0.06f}, {W * 0.09f, cy}, {W * 0.06f, cy + H * 0.06f}, {W * 0.03f, cy}});
             }
             f.Fill(orn, g);
         }},
        {"LT",
         [](Flag& f) {
             f.Horiz({C(0xFDB913), C(0x006A44), C(0xC1272D)});
         }},
        {"LU",
         [](Flag& f) {
             f.Horiz({C(0xEF3340), kWhite, C(0x00A3E0)});
         }},
        {"LV",
         [](Flag& f) {
             f.Horiz({C(0x9E3039), kWhite, C(0x9E3039)}, {2, 1, 2});
         }},
        {"MA",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xC1272D));
             std::vector<Vec2> pts;
             for (int i = 0; i < 5; ++i) {
                 // Multiplying by two modulo five visits the points as 0, 2, 4, 1, 3. Joining
                 // every second point gives the five crossing lines of an outlined star; in plain
                 // order they would make a pentagon.
                 float a = -kPi * 0.5f + 2 * kPi * static_cast<float>(i * 2 % 5) / 5.0f;
                 pts.push_back({W * 0.5f + H * 0.24f * std::cos(a), H * 0.52f + H * 0.24f * std::sin(a)});
             }
             f.Fill(Path().Stroke(pts, H * 0.035f, true), C(0x006233));
         }},
        {"MC",
         [](Flag& f) {
             f.Horiz({C(0xCE1126), kWhite});
         }},
        {"MK",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xD20000));
             Color y = C(0xFFE600);
             Path rays;
             for (int i = 0; i < 8; ++i) {
                 float a = 2 * kPi * static_cast<float>(i) / 8.0f + kPi / 8;
                 Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
                 Vec2 c0{W * 0.5f, H * 0.5f};
                 // Every ray is long enough to leave the canvas at any angle: the corners are only
                 // 180 pixels from the centre. A ray widens from 12 pixels at the centre to 102 at
                 // its far end.
                 float far = W;
                 rays.Polygon({c0 + n * 6.0f, c0 + d * far + n * (far * 0.17f), c0 + d * far - n * (far * 0.17f),
                               c0 - n * 6.0f});
             }
             Mask m = f.c.MakeMask(Path().Rect(0, 0, W, H));
             f.Fill(rays, y, &m);
             // The red disc is 6 pixels larger than the yellow one on top of it, and the ring that
             // stays visible separates the sun from its rays.
             f.Fill(Path().Circle(W * 0.5f, H * 0.5f, H * 0.16f), C(0xD20000));
             f.Fill(Path().Circle(W * 0.5f, H * 0.5f, H * 0.13f), y);
         }},
        {"MT",
         [](Flag& f) {
             f.Vert({kWhite, C(0xCF142B)});
             Color g = C(0x9EA3A8);
             float x = W * 0.13f, y = H * 0.16f, s = H * 0.1f, t = H * 0.035f;
             f.Rect(x - t * 0.5f, y - s * 0.5f, t, s, g);
             f.Rect(x - s * 0.5f, y - t * 0.5f, s, t, g);
         }},
        {"MX",
         [](Flag& f) {
             f.Vert({C(0x006847), kWhite, C(0xCE1126)});
             // With y growing downwards these angles lie below the centre, so the wreath hangs
             // like a bowl under the bird.
             f.Fill(Path().Arc(W * 0.5f, H * 0.5f, H * 0.17f, kPi * 0.15f, kPi * 0.85f, H * 0.035f), C(0x3C7A3A));
             f.Fill(Path().Ellipse(W * 0.5f, H * 0.45f, H * 0.1f, H * 0.12f), C(0x8C5A2B));
             f.Fill(Path().Circle(W * 0.53f, H * 0.35f, H * 0.035f), C(0x8C5A2B));
         }},
        {"MY",
         [](Flag& f) {
             std::vector<Color> cols;
             for (int i = 0; i < 14; ++i) cols.push_back(i % 2 == 0 ? C(0xCC0001) : kWhite);
             f.Horiz(cols);
             // The corner covers eight of the fourteen stripes, 114.3 pixels. The crescent and
             // star are sized from this height, so they scale with the corner.
             float ch = H * 8.0f / 14.0f;
             f.Rect(0, 0, W * 0.5f, ch, C(0x010066));
             Color y = C(0xFFCC00);
             f.Crescent(W * 0.17f, ch * 0.5f, ch * 0.36f, ch * 0.3f, ch * 0.1f, y);
             f.Star(W * 0.33f, ch * 0.5f, ch * 0.22f, y, 0, 14, 0.45f);
         }},
        {"NG",
         [](Flag& f) {
             f.Vert({C(0x008751), kWhite, C(0x008751)});
         }},
        {"NL",
         [](Flag& f) {
             f.Horiz({C(0xAE1C28), kWhite, C(0x21468B)});
         }},
        {"NO", [](Flag& f) { f.Nordic(C(0xBA0C2F), kWhite, C(0x00205B)); }},
        {"NZ",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x012169));
             f.UnionJack(0, 0, W * 0.5f, H * 0.5f);
             for (auto [x, y, r] : std::vector<std::tuple<float, float, float>>{
                      {0.75f, 0.82f, 0.07f}, {0.66f, 0.45f, 0.06f}, {0.86f, 0.4f, 0.055f}, {0.75f, 0.2f, 0.06f}}) {
                 // The full white star goes first and a red one of 0.7 times its size on top,
                 // which leaves a white border. The first pair is 14 and 9.8 pixels.
                 f.Star(W * x, H * y, H * r, kWhite);
                 f.Star(W * x, H * y, H * r * 0.7f, C(0xC8102E));
             }
         }},
        {"PA",
         [](Flag& f) {
             f.Rect(0, 0, W, H, kWhite);
             f.Rect(W * 0.5f, 0, W * 0.5f, H * 0.5f, C(0xDA121A));
             f.Rect(0, H * 0.5f, W * 0.5f, H * 0.5f, C(0x072357));
             f.Star(W * 0.25f, H * 0.25f, H * 0.1f, C(0x072357));
             f.Star(W * 0.75f, H * 0.75f, H * 0.1f, C(0xDA121A));
         }},
        {"PE",
         [](Flag& f) {
             f.Vert({C(0xD91023), kWhite, C(0xD91023)});
         }},
        {"PH",
         [](Flag& f) {
             f.Horiz({C(0x0038A8), C(0xCE1126)});
             // 0.866 is the height of an equilateral triangle with side 1, so the hoist edge of
             // 200 pixels puts the tip at x = 173.
             f.Fill(Path().Polygon({{0, 0}, {H * 0.866f, H * 0.5f}, {0, H}}), kWhite);
             Color y = C(0xFCD116);
             f.Sun(H * 0.3f, H * 0.5f, H * 0.08f, y, 8, H * 0.07f);
             f.Star(H * 0.08f, H * 0.1f, H * 0.045f, y);
             f.Star(H * 0.08f, H * 0.9f, H * 0.045f, y);
             // Turned by a quarter so that it points to the triangle's tip, like the star's place
             // suggests; the other two stay upright.
             f.Star(H * 0.72f, H * 0.5f, H * 0.045f, y, kPi * 0.5f);
         }},
        {"PK",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x01411C));
             f.Rect(0, 0, W * 0.25f, H, kWhite);
             f.Crescent(W * 0.6f, H * 0.53f, H * 0.28f, H * 0.24f, H * 0.1f, kWhite);
             f.Star(W * 0.7f, H * 0.38f, H * 0.09f, kWhite, 0.5f);
         }},
        {"PL",
         [](Flag& f) {
             f.Horiz({kWhite, C(0xDC143C)});
         }},
        {"PT",
         [](Flag& f) {
             f.Vert({C(0x006600), C(0xFF0000)}, {2, 3});
             // The emblem is centred on the border between the colours: weights of 2 and 3 put it
             // at 0.4 W, 120 pixels. A change of the weights must change this x as well.
             float x = W * 0.4f, y = H * 0.5f;
             f.Fill(Path().Ring(x, y, H * 0.2f, H * 0.16f), C(0xFFE000));
             f.Fill(Path().Line(x - H * 0.2f, y, x + H * 0.2f, y, 3).Line(x, y - H * 0.2f, x, y + H * 0.2f, 3),
                    C(0xFFE000));
             f.Fill(Path().RoundRect(x - H * 0.09f, y - H * 0.11f, H * 0.18f, H * 0.22f, H * 0.06f), C(0xFF0000));
             f.Fill(Path().RoundRect(x - H * 0.055f, y - H * 0.07f, H * 0.11f, H * 0.14f, H * 0.04f), kWhite);
         }},
        {"QA",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x8A1538));
             // The white band is one polygon: it starts at the top left corner, zigzags down the
             // right side and returns along the bottom.
             std::vector<Vec2> band = {{0, 0}};
             int teeth = 9;
             for (int i = 0; i < teeth; ++i) {
                 float y0 = H * static_cast<float>(i) / static_cast<float>(teeth);
                 band.push_back({W * 0.3f, y0});
                 // Each of the nine teeth takes 22.2 pixels of height, with its tip at x = 120
                 // halfway down and its valleys at x = 90. The last valley is added after the
                 // loop, on the bottom edge.
                 band.push_back({W * 0.4f, y0 + H / static_cast<float>(teeth) * 0.5f});
             }
             band.push_back({W * 0.3f, H});
             band.push_back({0, H});
             f.Fill(Path().Polygon(band), kWhite);
         }},
        {"RO",
         [](Flag& f) {
             f.Vert({C(0x002B7F), C(0xFCD116), C(0xCE1126)});
         }},
        {"RS",
         [](Flag& f) {
             f.Horiz({C(0xC6363C), C(0x0C4076), kWhite});
             // Shield, cross and crown are all placed from this point, (96, 94), so the emblem can
             // be moved as a whole.
             float x = W * 0.32f, y = H * 0.47f;
             f.Fill(Path().RoundRect(x - H * 0.11f, y - H * 0.14f, H * 0.22f, H * 0.3f, H * 0.08f), C(0xC6363C));
             f.Fill(Path()
                        .Rect(x - H * 0.015f, y - H * 0.1f, H * 0.03f, H * 0.22f)
                        .Rect(x - H * 0.08f, y - H * 0.015f, H * 0.16f, H * 0.03f),
                    kWhite);
             f.Fill(Path().Polygon({{x - H * 0.1f, y - H * 0.16f},
                                    {x - H * 0.1f, y - H * 0.24f},
                                    {x - H * 0.05f, y - H * 0.2f},
                                    {x, y - H * 0.26f},
                                    {x + H * 0.05f, y - H * 0.2f},
                                    {x + H * 0.1f, y - H * 0.24f},
                                    {x + H * 0.1f, y - H * 0.16f}}),
                    C(0xEDB92E));
         }},
        {"RU",
         [](Flag& f) {
             f.Horiz({kWhite, C(0x0039A6), C(0xD52B1E)});
         }},
        {"SA",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0x006C35));
             // The inscription stays out: a row of flowing strokes stands in for it.
             Path marks;
             for (int i = 0; i < 6; ++i) {
                 float x = W * 0.25f + static_cast<float>(i) * W * 0.09f;
                 marks.Arc(x, H * 0.42f, H * 0.06f, kPi * 0.1f, kPi * 1.1f, H * 0.025f);
             }
             f.Fill(marks, kWhite);
             Path sword;
             sword.Line(W * 0.25f, H * 0.7f, W * 0.72f, H * 0.7f, H * 0.03f);
             // The short upright across the blade makes the hilt; it stands at x = 204, close to
             // the end of the long line at 216.
             sword.Line(W * 0.68f, H * 0.64f, W * 0.68f, H * 0.76f, H * 0.025f);
             f.Fill(sword, kWhite);
         }},
        {"SE", [](Flag& f) { f.Nordic(C(0x006AA7), C(0xFECC00)); }},
        {"SG",
         [](Flag& f) {
             f.Horiz({C(0xEF3340), kWhite});
             f.Crescent(W * 0.2f, H * 0.25f, H * 0.16f, H * 0.15f, H * 0.06f, kWhite);
             for (int i = 0; i < 5; ++i) {
                 // Five places 72 degrees apart on a circle of 14 pixels, the first at the top.
                 // The stars themselves are not turned, so all of them point up.
                 float a = -kPi * 0.5f + 2 * kPi * static_cast<float>(i) / 5.0f;
                 f.Star(W * 0.3f + std::cos(a) * H * 0.07f, H * 0.25f + std::sin(a) * H * 0.07f, H * 0.028f, kWhite);
             }
         }},
        {"SI",
         [](Flag& f) {
             f.Horiz({kWhite, C(0x005DA4), C(0xED1C24)});
             float x = W * 0.27f, y = H * 0.36f;
             Path shield;
             // The second list holds one radius per corner, in the order of the points: zero keeps
             // the two upper corners sharp, and the lower three are rounded. Adding a point needs
             // a radius to go with it.
             shield.Polygon(RoundCorners({{x - H * 0.1f, y - H * 0.12f},
                                          {x + H * 0.1f, y - H * 0.12f},
                                          {x + H * 0.1f, y + H * 0.05f},
                                          {x, y + H * 0.14f},
                                          {x - H * 0.1f, y + H * 0.05f}},
                                         {0, 0, H * 0.05f, H * 0.05f, H * 0.05f}));
             f.Fill(shield, C(0xED1C24));
             // Taken from the shield's own path, so the blue field and the white peak cannot run
             // over its outline.
             Mask m = f.c.MakeMask(shield);
             f.Fill(Path().RoundRect(x - H * 0.085f, y - H * 0.11f, H * 0.17f, H * 0.22f, H * 0.06f), C(0x005DA4), &m);
             f.Fill(
                 Path().Polygon({{x - H * 0.08f, y + H * 0.06f}, {x, y - H * 0.04f}, {x + H * 0.08f, y + H * 0.06f}}),
                 kWhite, &m);
         }},
        {"SK",
         [](Flag& f) {
             f.Horiz({kWhite, C(0x0B4EA2), C(0xEE1C25)});
             float x = W * 0.33f, y = H * 0.5f;
             Path shield;
             shield.Polygon(RoundCorners({{x - H * 0.15f, y - H * 0.22f},
                                          {x + H * 0.15f, y - H * 0.22f},
                                          {x + H * 0.15f, y + H * 0.05f},
                                          {x, y + H * 0.24f},
                                          {x - H * 0.15f, y + H * 0.05f}},
                                         {0, 0, H * 0.1f, H * 0.05f, H * 0.1f}));
             f.Fill(shield, kWhite);
             Path inner;
             // The same shape slightly smaller, laid on the white one; the half widths of 30 and
             // 26 pixels leave a white border of 4 at the sides.
             inner.Polygon(RoundCorners({{x - H * 0.13f, y - H * 0.2f},
                                         {x + H * 0.13f, y - H * 0.2f},
                                         {x + H * 0.13f, y + H * 0.05f},
                                         {x, y + H * 0.21f},
                                         {x - H * 0.13f, y + H * 0.05f}},
                                        {0, 0, H * 0.09f, H * 0.04f, H * 0.09f}));
             f.Fill(inner, C(0xEE1C25));
             Mask m = f.c.MakeMask(inner);
             // The hill is the top of a disc centred close to the shield's lower tip, and most of
             // its rim is cut off by the mask. Its top is at y = 122 and the cross reaches down to
             // 124, so the cross must be painted after it to stand on the hill.
             f.Fill(Path().Circle(x, y + H * 0.2f, H * 0.09f), C(0x0B4EA2), &m);
             f.Fill(Path().Rect(x - H * 0.015f, y - H * 0.16f, H * 0.03f, H * 0.28f), kWhite, &m);
             f.Fill(Path()
                        .Rect(x - H * 0.07f, y - H * 0.1f, H * 0.14f, H * 0.03f)
                        .Rect(x - H * 0.09f, y - H * 0.03f, H * 0.18f, H * 0.03f),
                    kWhite, &m);
         }},
        {"TH",
         [](Flag& f) {
             f.Horiz({C(0xA51931), kWhite, C(0x2D2A4A), kWhite, C(0xA51931)}, {1, 1, 2, 1, 1});
         }},
        {"TN",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xE70013));
             f.Fill(Path().Circle(W * 0.5f, H * 0.5f, H * 0.25f), kWhite);
             f.Crescent(W * 0.49f, H * 0.5f, H * 0.19f, H * 0.155f, H * 0.05f, C(0xE70013));
             f.Star(W * 0.54f, H * 0.5f, H * 0.09f, C(0xE70013), -0.3f);
         }},
        {"TR",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xE30A17));
             f.Crescent(W * 0.38f, H * 0.5f, H * 0.25f, H * 0.2f, H * 0.0625f, kWhite);
             // The two quarter turns cancel out and leave -0.31, about 18 degrees to the left. The
             // tips of an upright star are 72 degrees apart, so this brings one of them to point
             // straight at the hoist.
             f.Star(W * 0.54f, H * 0.5f, H * 0.125f, kWhite, -kPi * 0.5f + kPi * 0.5f - 0.31f);
         }},
        {"TW",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xFE0000));
             f.Rect(0, 0, W * 0.5f, H * 0.5f, C(0x000095));
             f.Star(W * 0.25f, H * 0.25f, H * 0.19f, kWhite, 0, 12, 0.6f);
             // A blue disc of 20 pixels under a white one of 17 leaves a ring of 3 between the sun
             // and its rays.
             f.Fill(Path().Circle(W * 0.25f, H * 0.25f, H * 0.1f), C(0x000095));
             f.Fill(Path().Circle(W * 0.25f, H * 0.25f, H * 0.085f), kWhite);
         }},
        {"UA",
         [](Flag& f) {
             f.Horiz({C(0x0057B7), C(0xFFD700)});
         }},
        {"US",
         [](Flag& f) {
             std::vector<Color> cols;
             for (int i = 0; i < 13; ++i) cols.push_back(i % 2 == 0 ? C(0xB22234) : kWhite);
             f.Horiz(cols);
             // The corner is as high as seven of the thirteen stripes, 107.7 pixels, so its lower
             // edge falls on the border between two stripes.
             float cw = W * 0.4f, ch = H * 7.0f / 13.0f;
             f.Rect(0, 0, cw, ch, C(0x3C3B6E));
             Path stars;
             for (int r = 0; r < 9; ++r) {
                 // Nine rows of six and five stars in turn: 5 * 6 + 4 * 5 = 50.
                 int n = r % 2 == 0 ? 6 : 5;
                 for (int q = 0; q < n; ++q) {
                     // Columns are twelfths of the corner's width, 10 pixels each. Long rows use
                     // the odd ones, 10, 30 up to 110, and short rows the even ones, 20 up to 100,
                     // so the rows are staggered. Rows lie on tenths of the height, which leaves a
                     // margin above and below.
                     float x = cw * (static_cast<float>(q * 2 + (r % 2 == 0 ? 1 : 2)) / 12.0f);
                     float y = ch * (static_cast<float>(r) + 1) / 10.0f;
                     stars.Star(x, y, ch * 0.045f, ch * 0.045f * 0.382f, 5);
                 }
             }
             f.Fill(stars, kWhite);
         }},
        {"UY",
         [](Flag& f) {
             std::vector<Color> cols;
             for (int i = 0; i < 9; ++i) cols.push_back(i % 2 == 0 ? kWhite : C(0x0038A8));
             f.Horiz(cols);
             // The corner covers five of the nine stripes. The stripe next below it is blue, so
             // the white corner has a clear lower edge.
             float s = H * 5.0f / 9.0f;
             f.Rect(0, 0, s, s, kWhite);
             f.Sun(s * 0.5f, s * 0.5f, s * 0.2f, C(0xFCD116), 16, s * 0.14f);
         }},
        {"VE",
         [](Flag& f) {
             f.Horiz({C(0xFFCC00), C(0x00247D), C(0xCF142B)});
             for (int i = 0; i < 8; ++i) {
                 // Dividing by 7 makes the eight stars include both ends, 1.15 pi and 1.85 pi, in
                 // steps of 18 degrees. Angles between pi and 2 pi are above the centre, so the
                 // stars form an arch that is even on both sides.
                 float a = kPi * (1.15f + 0.7f * static_cast<float>(i) / 7.0f);
                 f.Star(W * 0.5f + std::cos(a) * H * 0.28f, H * 0.62f + std::sin(a) * H * 0.28f, H * 0.035f, kWhite);
             }
         }},
        {"VN",
         [](Flag& f) {
             f.Rect(0, 0, W, H, C(0xDA251D));
             f.Star(W * 0.5f, H * 0.52f, H * 0.3f, C(0xFFFF00));
         }},
        {"ZA",
         [](Flag& f) {
             f.Horiz({C(0xE03C31), C(0x001489)});
             float t = H * 0.2f;
             Path ywhite, ygreen;
             // The first line runs from the upper hoist corner to the fork at (120, 100) and on to
             // the far edge; the second adds the lower arm. Both are stroked open, since closing
             // them would draw an extra edge.
             std::vector<Vec2> yPts = {{0, 0}, {W * 0.4f, H * 0.5f}, {W, H * 0.5f}};
             std::vector<Vec2> yPts2 = {{0, H}, {W * 0.4f, H * 0.5f}};
             ywhite.Stroke(yPts, t * 1.67f).Stroke(yPts2, t * 1.67f);
             ygreen.Stroke(yPts, t).Stroke(yPts2, t);
             Mask m = f.c.MakeMask(Path().Rect(0, 0, W, H));
             // All the white goes down before the green. Done arm by arm, the second arm's white
             // edge would cut through the green of the first. The widths of 66.8 and 40 leave a
             // white border of 13.4 on each side.
             f.Fill(ywhite, kWhite, &m);
             f.Fill(ygreen, C(0x007749), &m);
             // The triangles come last and cover the inner side of the fork. The black one is
             // smaller, so a yellow edge stays along its two slanted sides.
             f.Fill(Path().Polygon({{0, H * 0.17f}, {W * 0.28f, H * 0.5f}, {0, H * 0.83f}}), C(0xFFB81C));
             f.Fill(Path().Polygon({{0, H * 0.25f}, {W * 0.21f, H * 0.5f}, {0, H * 0.75f}}), kBlack);
         }},
    };
    return designs;
}

// Paints over the white canvas with a slanting gradient, then lays the globe's outline and its
// grid on top, both in white.
void DrawWorld(Flag& f) {
    // The neutral flag: a white globe on blue, shown when a country has no flag.
    f.c.FillAll(Paint::Linear({0, 0}, {W, H}, {{0.0f, Hex(0x2F6FB5)}, {1.0f, Hex(0x1D4F8A)}}));
    float cx = W * 0.5f, cy = H * 0.5f, r = H * 0.34f, t = H * 0.025f;
    Path globe;
    globe.Ring(cx, cy, r, r - t);
    // The mask ends in the middle of the outline's 5 pixel band. The grid lines therefore run
    // under the outline without a gap, and none of them sticks out of the globe.
    Mask inside = f.c.MakeMask(Path().Circle(cx, cy, r - t * 0.5f));
    Path lines;
    lines.Rect(cx - r, cy - t * 0.5f, 2 * r, t);
    lines.Rect(cx - t * 0.5f, cy - r, t, 2 * r);
    for (float k : {0.5f, 0.85f}) {
        // Meridians are full ellipses as tall as the globe, with half widths of 20.4 and 34.7
        // pixels, so each one gives a line on the left and one on the right that meet at the
        // poles.
        auto meridian = ArcPoints(cx, cy, r * k * 0.6f, r, 0, 2 * kPi);
        lines.Stroke(meridian, t * 0.8f, true);
    }
    for (float yy : {-0.55f, 0.55f}) {
        // Half the width of the globe at that height, by Pythagoras: for 0.55 it is 0.835 r, or
        // 56.8 pixels. The values must stay between -1 and 1 for the square root to exist.
        float half = r * std::sqrt(1 - yy * yy);
        lines.Rect(cx - half, cy + yy * r - t * 0.4f, 2 * half, t * 0.8f);
    }
    f.Fill(globe, kWhite);
    f.Fill(lines, kWhite, &inside);
}

// Must run after the design, as it blends over it. The path is the whole canvas with a smaller
// rectangle taken out, which leaves a frame 1.5 pixels wide, painted in black at 18 percent.
void Finish(Flag& f) {
    // A hairline edge keeps white flags visible on white panels.
    f.c.Fill(Path().Rect(0, 0, W, H).Rect(1.5f, 1.5f, W - 3, H - 3, true), Hex(0x000000), 0.18f);
}

}  // namespace

// Nothing is drawn here; the work happens when a job is run. The comparison with the list only
// warns, so a difference stops neither the queue nor any of the flags.
void AddFlagJobs(Jobs& jobs, const Tables& tables) {
    std::set<std::string> drawn;
    for (const auto& [code, draw] : Designs()) {
        drawn.insert(code);
        // The job keeps a pointer to the table's entry instead of copying the function. It
        // outlives this loop because the table is static and is not changed after it has been
        // built.
        const Draw* fn = &draw;
        jobs.push_back({"images/flags/" + code + ".png", [fn](const std::string& full) {
                            // Each run makes its own canvas, so flags can be drawn at the same
                            // time on several cores. The result of writing the file is passed on
                            // as the job's result.
                            Flag f;
                            (*fn)(f);
                            Finish(f);
                            return WritePng(full, f.c, false);
                        }});
    }
    // The neutral flag belongs to no country, so it is queued apart from the table and is not put
    // into drawn. That is why the check below has to let WW pass.
    jobs.push_back({"images/flags/WW.png", [](const std::string& full) {
                        Flag f;
                        DrawWorld(f);
                        Finish(f);
                        return WritePng(full, f.c, false);
                    }});
    // The list is read by the table checker; it must name exactly what is drawn here.
    std::set<std::string> listed(tables.flagCodes.begin(), tables.flagCodes.end());
    // Going through a set instead of the list itself means a code listed twice is reported once at
    // most.
    for (const auto& code : listed) {
        if (code != "WW" && !drawn.count(code)) Warn("flag_codes.txt", 0, "no flag design for " + code);
    }
    // With an empty list this direction is skipped, or every single design would be reported as
    // not listed.
    if (!tables.flagCodes.empty()) {
        for (const auto& code : drawn) {
            if (!listed.count(code)) Warn("flag_codes.txt", 0, code + " is drawn but not listed");
        }
    }
}

}  // namespace gen
