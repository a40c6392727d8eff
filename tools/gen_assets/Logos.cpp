// Logos: the real mark of each brand of logos.csv, from the icon package, in the brand's
// colour on a neutral disc. Without the package, invented emblems (a frame, a motif and a
// colour scheme that no two ids share) keep an offline build complete.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Families.h"
#include "Icons.h"
#include "Output.h"
#include "SvgPath.h"

namespace gen {

namespace {

constexpr int kSize = 512;
constexpr float kC = kSize / 2.0f;
// Floor on the number of logos: AddLogoJobs makes at least this many pictures, and the emblems for
// missing brand marks take their ids from just above it.
constexpr int kMinLogos = 55;

// Colours of one emblem: ring paints the rim and any wings, field the inside, motif the sign on
// it. metalMotif picks a metallic gradient for the motif instead of the flat colour.
struct Scheme {
    Color ring, field, motif;
    bool metalMotif;
};

// Emblem picks an entry by index, so a reordered or resized table recolours emblems that already
// exist.
const Scheme kSchemes[] = {
    {Hex(0xC9CED3), Hex(0x15171A), Hex(0xD9DDE1), true},  {Hex(0xC9CED3), Hex(0xC8102E), Hex(0xF4F4F4), true},
    {Hex(0xC9CED3), Hex(0x1D4E89), Hex(0xD9DDE1), true},  {Hex(0xD4AF37), Hex(0x111111), Hex(0xE2BE52), true},
    {Hex(0x1E1E1E), Hex(0xF5C400), Hex(0x141414), false}, {Hex(0xC9CED3), Hex(0x0B5D3B), Hex(0xE2BE52), true},
    {Hex(0x4A4F55), Hex(0xF2F2F2), Hex(0x1D4E89), false}, {Hex(0xD4AF37), Hex(0x8E1B1B), Hex(0xE2BE52), true},
    {Hex(0xC9CED3), Hex(0x0F2C59), Hex(0xD0021B), false}, {Hex(0x2B2E33), Hex(0xB9BEC3), Hex(0x15171A), false},
};
constexpr int kSchemeCount = static_cast<int>(std::size(kSchemes));
// Must equal the number of cases in FrameShape and in Motif, default included. A case added past
// the count is never drawn; a count raised without a new case lands in default and repeats that
// shape.
constexpr int kFrames = 10, kMotifs = 12;

// Vertical metal sheen between the canvas heights top and bottom. The short step from base to a
// darker tone between 0.45 and 0.55 reads as a reflected horizon: for 56 to 456 it lies between y
// 236 and 276.
Paint Metal(Color base, float top, float bottom) {
    return Paint::Linear(
        {0, top}, {0, bottom},
        {{0.0f, Lighten(base, 0.55f)}, {0.45f, base}, {0.55f, Darken(base, 0.25f)}, {1.0f, Lighten(base, 0.2f)}});
}

// Frame outlines; k scales about the centre (1 = outer edge).
Path FrameShape(int frame, float k) {
    // Half-size in pixels: 200 for the outer edge, 172 at k = 0.86. No frame reaches further than
    // r from the centre along x or y, which leaves 56 pixels of canvas around it for the shadow.
    float r = 200 * k;
    Path p;
    switch (frame) {
        case 0:
            p.Circle(kC, kC, r);
            break;
        case 1: {  // shield
            float w = r * 0.82f, top = kC - r * 0.92f, mid = kC + r * 0.1f, tip = kC + r * 0.98f;
            p.MoveTo(kC - w, top).LineTo(kC + w, top).LineTo(kC + w, mid);
            p.CubicTo(kC + w, kC + r * 0.6f, kC + w * 0.45f, kC + r * 0.82f, kC, tip);
            p.CubicTo(kC - w * 0.45f, kC + r * 0.82f, kC - w, kC + r * 0.6f, kC - w, mid).Close();
            break;
        }
        case 2:
            p.RegularPolygon(kC, kC, r, 6, kPi / 6);
            break;
        case 3:
            p.Polygon(RoundCorners({{kC, kC - r}, {kC + r * 0.8f, kC}, {kC, kC + r}, {kC - r * 0.8f, kC}},
                                   std::vector<float>(4, r * 0.12f)));
            break;
        case 4:
            p.Ellipse(kC, kC, r, r * 0.62f);
            break;
        case 5:
            p.RoundRect(kC - r * 0.88f, kC - r * 0.88f, r * 1.76f, r * 1.76f, r * 0.32f);
            break;
        case 6: {  // crest: a shield with a notched top
            float w = r * 0.8f, top = kC - r * 0.85f;
            std::vector<Vec2> pts = {
                {kC - w, top}, {kC - w * 0.5f, top + r * 0.12f}, {kC, top - r * 0.1f}, {kC + w * 0.5f, top + r * 0.12f},
                {kC + w, top}, {kC + w, kC + r * 0.2f},          {kC, kC + r},         {kC - w, kC + r * 0.2f}};
            p.Polygon(RoundCorners(
                pts, {r * 0.05f, r * 0.1f, r * 0.08f, r * 0.1f, r * 0.05f, r * 0.35f, r * 0.15f, r * 0.35f}));
            break;
        }
        case 7:
            p.Circle(kC, kC, r * 0.62f);
            break;  // winged disc: the wings are drawn apart
        case 8:
            p.Polygon(RoundCorners({{kC - r, kC - r * 0.7f}, {kC + r, kC - r * 0.7f}, {kC, kC + r}},
                                   std::vector<float>(3, r * 0.22f)));
            break;
        default: {  // scalloped rim
            std::vector<Vec2> pts;
            for (int i = 0; i < 240; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 240.0f;
                // The cosine runs through 14 waves per turn, so the radius swings between 0.86 r
                // and r; 240 points give each scallop about 17.
                float rr = r * (0.93f + 0.07f * std::cos(a * 14));
                pts.push_back({kC + rr * std::cos(a), kC + rr * std::sin(a)});
            }
            p.Polygon(pts);
            break;
        }
    }
    return p;
}

// Wings for frame 7, mirrored by side. Emblem draws them before the disc, which covers them
// wherever the two overlap. The longest feather ends 230 pixels from the centre, inside the canvas
// half-width of 256.
void Wings(Canvas& c, const Scheme& s) {
    Path w;
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 4; ++i) {
            float y = kC - 70 + static_cast<float>(i) * 38;
            float len = 230 - static_cast<float>(i) * 40;
            float x0 = kC + side * 110, x1 = kC + side * len;
            w.Polygon(RoundCorners({{x0, y}, {x1, y - 8}, {x1 - side * 25, y + 26}, {x0, y + 26}}, {0, 14, 10, 0}));
        }
    }
    c.Fill(w, Metal(s.ring, kC - 90, kC + 90));
}

// Draws the sign numbered motif, sized by r around the centre. Each case only adds shapes to one
// path, and the single fill at the end paints them together, so a metal gradient runs across the
// whole sign and not per piece. clip keeps the sign off the rim.
void Motif(Canvas& c, int motif, const Scheme& s, float r, const Mask* clip) {
    Paint paint = s.metalMotif ? Metal(s.motif, kC - r, kC + r) : Paint(s.motif);
    Path p;
    switch (motif) {
        case 0:  // stacked chevrons
            for (int i = 0; i < 3; ++i) {
                float y = kC - r * 0.35f + static_cast<float>(i) * r * 0.32f;
                p.Stroke({{kC - r * 0.55f, y}, {kC, y + r * 0.28f}, {kC + r * 0.55f, y}}, r * 0.13f);
            }
            break;
        case 1:
            p.Star(kC, kC + r * 0.04f, r * 0.62f, r * 0.25f, 5);
            break;
        case 2:  // split on the diagonal
            // Reaches past the field: with r = 165 the corners lie 198 pixels out along each axis,
            // beyond a round field's edge at 172, and the clip trims the triangle to the upper
            // left half.
            p.Polygon({{kC - r * 1.2f, kC - r * 1.2f}, {kC + r * 1.2f, kC - r * 1.2f}, {kC - r * 1.2f, kC + r * 1.2f}});
            break;
        case 3:
            p.Ring(kC, kC, r * 0.62f, r * 0.5f).Ring(kC, kC, r * 0.36f, r * 0.24f).Circle(kC, kC, r * 0.1f);
            break;
        case 4:
            p.Polygon({{kC + r * 0.12f, kC - r * 0.7f},
                       {kC - r * 0.35f, kC + r * 0.08f},
                       {kC - r * 0.02f, kC + r * 0.08f},
                       {kC - r * 0.15f, kC + r * 0.72f},
                       {kC + r * 0.38f, kC - r * 0.12f},
                       {kC + r * 0.05f, kC - r * 0.12f}});
            break;
        case 5:  // crown
            p.Polygon(RoundCorners({{kC - r * 0.6f, kC + r * 0.3f},
                                    {kC - r * 0.62f, kC - r * 0.35f},
                                    {kC - r * 0.3f, kC - r * 0.02f},
                                    {kC, kC - r * 0.5f},
                                    {kC + r * 0.3f, kC - r * 0.02f},
                                    {kC + r * 0.62f, kC - r * 0.35f},
                                    {kC + r * 0.6f, kC + r * 0.3f}},
                                   std::vector<float>(7, r * 0.03f)));
            p.Rect(kC - r * 0.62f, kC + r * 0.38f, r * 1.24f, r * 0.12f);
            break;
        case 6:
            p.Rect(kC - r * 0.14f, kC - r * 0.65f, r * 0.28f, r * 1.3f)
                .Rect(kC - r * 0.65f, kC - r * 0.14f, r * 1.3f, r * 0.28f);
            break;
        case 7:  // three swept blades
            for (int i = 0; i < 3; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 3.0f - kPi * 0.5f;
                std::vector<Vec2> blade;
                for (int j = 0; j <= 12; ++j) {
                    float t = static_cast<float>(j) / 12.0f;
                    float ang = a + t * 0.9f, rad = r * (0.12f + 0.55f * t);
                    blade.push_back({kC + rad * std::cos(ang), kC + rad * std::sin(ang)});
                }
                // Walks back from tip to root, so both edges join into one closed outline. The gap
                // between them shrinks from 0.57 radians at the root to 0.12 at the tip.
                for (int j = 12; j >= 0; --j) {
                    float t = static_cast<float>(j) / 12.0f;
                    float ang = a + t * 0.9f - 0.45f * (1 - t) - 0.12f, rad = r * (0.12f + 0.5f * t);
                    blade.push_back({kC + rad * std::cos(ang), kC + rad * std::sin(ang)});
                }
                p.Polygon(blade);
            }
            p.Circle(kC, kC, r * 0.14f);
            break;
        case 8:  // three dots in a ring
            p.Ring(kC, kC, r * 0.66f, r * 0.56f);
            for (auto [dx, dy] : std::vector<std::pair<float, float>>{{0, -0.22f}, {-0.2f, 0.14f}, {0.2f, 0.14f}}) {
                p.Circle(kC + dx * r, kC + dy * r, r * 0.14f);
            }
            break;
        case 9:  // arrow
            p.Polygon({{kC, kC - r * 0.7f},
                       {kC + r * 0.45f, kC - r * 0.15f},
                       {kC + r * 0.16f, kC - r * 0.15f},
                       {kC + r * 0.16f, kC + r * 0.65f},
                       {kC - r * 0.16f, kC + r * 0.65f},
                       {kC - r * 0.16f, kC - r * 0.15f},
                       {kC - r * 0.45f, kC - r * 0.15f}});
            break;
        case 10:  // bars of falling length
            for (int i = 0; i < 3; ++i) {
                float w = r * (1.1f - 0.25f * static_cast<float>(i)),
                      y = kC - r * 0.42f + static_cast<float>(i) * r * 0.32f;
                p.RoundRect(kC - w * 0.5f, y, w, r * 0.2f, r * 0.1f);
            }
            break;
        default:  // two linked rings
            p.Ring(kC - r * 0.22f, kC, r * 0.42f, r * 0.3f).Ring(kC + r * 0.22f, kC, r * 0.42f, r * 0.3f);
            break;
    }
    c.Fill(p, paint, 1.0f, clip);
}

// Builds the picture from back to front: shadow, wings, rim, field, motif, gloss. Every choice
// follows from id by arithmetic, so an id gives the same emblem on each run. id must be 1 or more,
// because a negative remainder would index outside kSchemes.
Canvas Emblem(int id) {
    // Frame and motif: within each run of kFrames ids the frame changes; the motif steps
    // with the run, so the pair repeats only after kFrames * kMotifs ids.
    int i = id - 1;
    int frame = i % kFrames;
    int q = i / kFrames;
    int motif = (q + frame) % kMotifs;
    // Example for id 57: i is 56, so frame 6, q 5, motif (5 + 6) % 12 = 11 and scheme (15 + 42 +
    // 0) % 10 = 7. At id 177 frame and motif come round again, but the scheme becomes 4.
    int scheme = (q * 3 + frame * 7 + i / (kFrames * kMotifs)) % kSchemeCount;
    const Scheme& s = kSchemes[scheme];

    Canvas c(kSize, kSize);
    Path outer = FrameShape(frame, 1.0f);
    // A soft drop shadow lifts the emblem off any background.
    Canvas shadow(kSize, kSize);
    shadow.Fill(Path(outer).Transform([](Vec2 p) { return Vec2{p.x, p.y + 8}; }), WithAlpha(kBlack, 0.35f));
    // Blur works on a whole canvas, so the shadow is drawn on its own and composited before
    // anything sharp is painted.
    shadow.Blur(6);
    c.Composite(shadow);
    if (frame == 7) Wings(c, s);
    c.Fill(outer, Metal(s.ring, kC - 200, kC + 200));
    // The same outline at 0.86 becomes the field. What stays visible of outer around it is the
    // rim: 28 pixels wide on the round frame.
    Path inner = FrameShape(frame, 0.86f);
    Mask innerMask = c.MakeMask(inner);
    c.Fill(inner, Paint::Radial({kC, kC - 40}, 230, {{0.0f, Lighten(s.field, 0.18f)}, {1.0f, Darken(s.field, 0.25f)}}));
    // Frames 7 and 4 leave a field only about 107 pixels high from centre to edge, so they take a
    // smaller motif.
    float r = frame == 7 ? 110.0f : (frame == 4 ? 115.0f : 165.0f);
    Motif(c, motif, s, r, &innerMask);
    // Gloss on the upper half.
    c.Fill(Path().Ellipse(kC, kC - 120, 230, 130), WithAlpha(kWhite, 1.0f), 0.12f, &innerMask);
    return c;
}

// Pale marks go on a dark disc, the others on a light one, so every mark stands out.
Canvas MarkOnDisc(const Icon& icon) {
    Canvas c(kSize, kSize);
    bool dark = Luma(icon.color) > 0.62f;
    Color face = dark ? Hex(0x24272B) : Hex(0xF2F3F5);
    Path disc = Path().Circle(kC, kC, 232);
    Canvas shadow(kSize, kSize);
    shadow.Fill(Path().Circle(kC, kC + 8, 232), WithAlpha(kBlack, 0.3f));
    shadow.Blur(6);
    c.Composite(shadow);
    c.Fill(disc,
           Paint::Linear({0, kC - 232}, {0, kC + 232}, {{0.0f, Lighten(face, 0.12f)}, {1.0f, Darken(face, 0.1f)}}));
    c.Fill(Path().Ring(kC, kC, 232, 222), dark ? Hex(0x3A3E44) : Hex(0xC9CDD2));
    // The package draws every mark in a 24 x 24 box.
    constexpr float kMark = 300;
    float scale = kMark / 24.0f;
    // The scale is 12.5 and the offset 106, so the box covers 106 to 406 on both axes. Its corners
    // lie 212 pixels from the centre, inside the rim that starts at 222.
    auto mark = ParseSvgPath(icon.d, scale, {kC - kMark / 2, kC - kMark / 2});
    if (mark) c.Fill(*mark, WithAlpha(icon.color, 1.0f));
    return c;
}

// The US makers as one brand: white stars on blue over red and white stripes.
Canvas StarsOnDisc() {
    Canvas c(kSize, kSize);
    Path disc = Path().Circle(kC, kC, 232);
    Mask inside = c.MakeMask(disc);
    Canvas shadow(kSize, kSize);
    shadow.Fill(Path().Circle(kC, kC + 8, 232), WithAlpha(kBlack, 0.3f));
    shadow.Blur(6);
    c.Composite(shadow);
    c.Fill(disc, kWhite);
    for (int i = 0; i < 7; ++i) {
        // Thirteen stripes of about 35.7 pixels fill the disc's 464. Stepping by two paints the
        // seven red ones, and the white disc shows through as the other six.
        float y = kC - 232 + static_cast<float>(i) * 2 * 464.0f / 13.0f;
        c.Fill(Path().Rect(0, y, kSize, 464.0f / 13.0f), Hex(0xB22234), 1.0f, &inside);
    }
    c.Fill(Path().Rect(0, 0, kC, kC), Hex(0x3C3B6E), 1.0f, &inside);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x = kC - 190 + static_cast<float>(col) * 70 + static_cast<float>(row % 2) * 20,
                  y = kC - 180 + static_cast<float>(row) * 62;
            c.Fill(Path().Star(x + 20, y + 20, 22, 9, 5), kWhite, 1.0f, &inside);
        }
    }
    c.Fill(Path().Ring(kC, kC, 232, 222), Hex(0xC9CDD2));
    return c;
}

}  // namespace

// Queues one PNG job per logo id, then one per brand, and draws nothing itself. The pictures are
// made when the jobs run, so each lambda holds its own copy of the icon or id: marks and the loop
// variables are gone by then.
void AddLogoJobs(Jobs& jobs, const Tables& tables, const IconSet& icons) {
    int n = std::max(kMinLogos, tables.logoCount);
    std::map<int, Icon> marks;
    // Without the package the whole lookup is skipped, so an offline build gets emblems without a
    // warning for every row.
    if (!icons.Empty()) {
        for (const auto& row : tables.logos) {
            auto icon = icons.Find(row.icon);
            // Trial parse at unit scale: a mark whose path cannot be read falls back to an emblem
            // instead of a disc without a sign.
            if (icon && ParseSvgPath(icon->d, 1, {0, 0})) {
                // A later row with the same id replaces the earlier mark.
                marks[row.id] = *icon;
            } else {
                Warn("logos.csv", row.line, "no mark '" + row.icon + "' in the icon package: drawing an emblem");
            }
        }
    }
    for (int id = 1; id <= n; ++id) {
        auto it = marks.find(id);
        std::string path = "images/car_logos/" + std::to_string(id) + ".png";
        if (it != marks.end()) {
            jobs.push_back(
                {path, [icon = it->second](const std::string& full) { return WritePng(full, MarkOnDisc(icon), true); },
                 2});
        } else {
            jobs.push_back({path, [id](const std::string& full) { return WritePng(full, Emblem(id), true); }, 2});
        }
    }
    // The brand screen shows the marks of its eight brands; the US makers share the flag's
    // stars instead of one maker's mark.
    struct BrandMark {
        const char* brand;
        const char* icon;
    };
    const BrandMark brands[] = {
        {"BMW", "bmw"},         {"MERCEDES", "amg"},          {"AUDI", "audi"},     {"PORSCHE", "porsche"},
        {"FERRARI", "ferrari"}, {"VOLKSWAGEN", "volkswagen"}, {"TOYOTA", "toyota"}, {"USA", ""}};
    int fallback = 1;
    for (const auto& b : brands) {
        std::string path = std::string("images/brands/") + b.brand + ".png";
        auto icon = icons.Find(b.icon);
        if (icon) {
            jobs.push_back(
                {path, [icon = *icon](const std::string& full) { return WritePng(full, MarkOnDisc(icon), true); }, 2});
        } else if (std::string(b.brand) == "USA") {
            jobs.push_back({path, [](const std::string& full) { return WritePng(full, StarsOnDisc(), true); }, 2});
        } else {
            // The first missing mark gets id 56, the next 57. fallback advances only here, so the
            // brands' emblems differ from each other.
            int id = kMinLogos + fallback++;
            jobs.push_back({path, [id](const std::string& full) { return WritePng(full, Emblem(id), true); }, 2});
        }
    }
}

}  // namespace gen
