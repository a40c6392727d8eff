// The car seen from its front corner: the side view laid onto the near flank in
// perspective, bonnet, screen and roof spanning across to the far side, the maker's face
// on the nose, and the shadow on the ground beneath.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CarLayout.h"
#include "Cars.h"
#include "Face.h"
#include "Hash.h"

namespace gen {

namespace {

using namespace side;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Scale(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Maps points of a plane in the picture back to the plane: the inverse of its perspective.
struct Homography {
    std::array<float, 9> m{};
    Vec2 Apply(float x, float y) const {
        float w = m[6] * x + m[7] * y + m[8];
        if (std::fabs(w) < 1e-9f) w = 1e-9f;
        return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
    }
    Homography Inverse() const {
        const auto& a = m;
        float c00 = a[4] * a[8] - a[5] * a[7], c01 = a[5] * a[6] - a[3] * a[8], c02 = a[3] * a[7] - a[4] * a[6];
        float det = a[0] * c00 + a[1] * c01 + a[2] * c02;
        if (std::fabs(det) < 1e-12f) det = 1e-12f;
        float k = 1.0f / det;
        Homography r;
        r.m = {c00 * k, (a[2] * a[7] - a[1] * a[8]) * k, (a[1] * a[5] - a[2] * a[4]) * k,
               c01 * k, (a[0] * a[8] - a[2] * a[6]) * k, (a[2] * a[3] - a[0] * a[5]) * k,
               c02 * k, (a[1] * a[6] - a[0] * a[7]) * k, (a[0] * a[4] - a[1] * a[3]) * k};
        return r;
    }
};

// Car coordinates: x from the rear bumper forwards, y up, z across (+ the near side).
struct Camera {
    float cy = 1, sy = 0, cp = 1, sp = 0;  // yaw of the car, pitch of the camera
    float halfLen = 2.4f, camY = 2.5f, dist = 11;
    float scale = 1;
    Vec2 offset;

    V3 Turn(V3 v) const {
        V3 w{v.x * cy - v.z * sy, v.y, v.x * sy + v.z * cy};
        return {w.x, w.y * cp - w.z * sp, -w.y * sp - w.z * cp};
    }
    V3 ToCam(V3 p) const {
        V3 w{(p.x - halfLen) * cy - p.z * sy, p.y - camY, (p.x - halfLen) * sy + p.z * cy - dist};
        return {w.x, w.y * cp - w.z * sp, -w.y * sp - w.z * cp};
    }
    Vec2 Project(V3 p) const {
        V3 c = ToCam(p);
        float d = std::max(0.1f, c.z);
        return {offset.x + scale * c.x / d, offset.y - scale * c.y / d};
    }
    // Plane points o + a*ea + b*eb to the picture, as a homography of (a, b).
    Homography Plane(V3 o, V3 ea, V3 eb) const {
        V3 cols[3] = {Turn(ea), Turn(eb), ToCam(o)};
        Homography h;
        for (int i = 0; i < 3; ++i) {
            const V3& v = cols[i];
            h.m[static_cast<size_t>(i)] = offset.x * v.z + scale * v.x;
            h.m[static_cast<size_t>(3 + i)] = offset.y * v.z - scale * v.y;
            h.m[static_cast<size_t>(6 + i)] = v.z;
        }
        return h;
    }
};

float BodyWidth(const CarFacts& f) {
    float w = 1.82f;
    switch (f.body) {
        case Body::Microcar:
            w = f.year < 1980 ? 1.40f : 1.55f;
            break;
        case Body::Hatchback:
            w = 1.76f;
            break;
        case Body::Roadster:
            w = 1.74f;
            break;
        case Body::Suv:
        case Body::Van:
            w = 1.92f;
            break;
        case Body::Pickup:
            w = 1.96f;
            break;
        case Body::Supercar:
            w = 1.98f;
            break;
        case Body::Muscle:
            w = 1.88f;
            break;
        default:
            break;
    }
    if (f.year < 1975 && f.country != "US") w -= 0.1f;
    return w;
}

// A sample between pixels, blended premultiplied so edges do not darken.
Color Sample(const Canvas& c, float x, float y) {
    x -= 0.5f, y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float* px = c.Premultiplied();
    int w = c.Width(), h = c.Height();
    float r = 0, g = 0, b = 0, a = 0;
    for (int j = 0; j < 2; ++j) {
        int py = y0 + j;
        if (py < 0 || py >= h) continue;
        float wy = j ? fy : 1 - fy;
        for (int i = 0; i < 2; ++i) {
            int qx = x0 + i;
            if (qx < 0 || qx >= w) continue;
            float k = (i ? fx : 1 - fx) * wy;
            const float* p = &px[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(qx)) * 4];
            r += p[0] * k, g += p[1] * k, b += p[2] * k, a += p[3] * k;
        }
    }
    if (a <= 1e-5f) return kClear;
    return {r / a, g / a, b / a, a};
}

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    Path Rect(const Canvas& c, float pad) const {
        float a = std::max(0.0f, x0 - pad), b = std::max(0.0f, y0 - pad);
        float e = std::min(static_cast<float>(c.Width()), x1 + pad),
              f = std::min(static_cast<float>(c.Height()), y1 + pad);
        return Path().Rect(a, b, std::max(0.0f, e - a), std::max(0.0f, f - b));
    }
};

// The side view is drawn this large, then laid onto the flank.
constexpr int kSideW = 860, kSideH = 400;

struct Strip {
    V3 a, b, c, d;  // near start, near end, far end, far start
    V3 normal;
    float depth;
    enum Kind { Paintwork, Glass, Roof, Nose } kind;
};

}  // namespace

bool SeenFromCorner(const CarFacts& facts) {
    if (facts.year < 1940 && facts.body != Body::Microcar) return false;  // the pre-war outline is drawn apart
    bool corner = Mix64(facts.seed ^ 0x3C0A7E5ull) % 3 == 0;
    // The last steps away from a crowded look turn the car to the other view.
    return facts.sceneShift >= kSceneSteps * 4 ? !corner : corner;
}

void DrawCarFromCorner(Canvas& layer, Canvas& shadow, const CarFacts& facts, const CarPlacement& where,
                       float shadowStrength) {
    CarPlacement big;
    big.cx = kSideW * 0.5f, big.groundY = kSideH - 30.0f;
    big.maxLength = kSideW - 60.0f, big.maxHeight = kSideH - 60.0f, big.maxPixelsPerMeter = 165;
    Layout L = Plan(facts, big);
    const Shape& s = L.shape;
    const Look& k = L.look;
    Rng rng(facts.seed ^ 0xC0A7E5ull);

    float W = BodyWidth(facts) * (s.len / 4.8f > 0.75f ? 1.0f : 0.95f);
    float belt = s.beltH;
    float tumble = facts.body == Body::Suv || facts.body == Body::Van || facts.body == Body::Pickup ? 0.14f
                   : facts.body == Body::Supercar                                                   ? 0.42f
                                                                                                    : 0.26f;
    auto half = [&](float y) { return y <= belt ? W * 0.5f : std::max(W * 0.3f, W * 0.5f - (y - belt) * tumble); };

    // The camera: the nose turned towards us, looking down a little.
    float yaw = rng.Range(33, 41) * kPi / 180, pitch = rng.Range(8, 11) * kPi / 180;
    Camera cam;
    cam.cy = std::cos(yaw), cam.sy = std::sin(yaw), cam.cp = std::cos(pitch), cam.sp = std::sin(pitch);
    cam.halfLen = s.len * 0.5f;
    cam.dist = 10.5f + s.len * 0.4f;
    cam.camY = 0.65f + cam.dist * std::tan(pitch);

    // The outline in metres, rounded as the side view rounds it.
    std::vector<Vec2> outline;
    {
        std::vector<Vec2> pts;
        std::vector<float> radii;
        for (const auto& kn : s.knots) {
            pts.push_back(L.P(kn.x, kn.y));
            radii.push_back(kn.r * L.s);
        }
        for (Vec2 p : RoundCorners(pts, radii, false)) outline.push_back({(p.x - L.ox) / L.s, (L.gy - p.y) / L.s});
    }

    // Fit the car into its place: scale by its projected size, the nearest wheel on the ground line.
    Bounds fit;
    for (Vec2 p : outline) {
        for (float side : {1.0f, -1.0f}) fit.Add(cam.Project({p.x, p.y, side * half(p.y)}));
    }
    for (float x : {0.0f, s.len}) {
        for (float side : {1.0f, -1.0f}) fit.Add(cam.Project({x, 0, side * W * 0.5f}));
    }
    float depthMid = cam.ToCam({s.len * 0.5f, 0.6f, 0}).z;
    float ppm = 1.0f / depthMid;  // pixels a metre at the middle, per unit of scale
    float sc = std::min({where.maxLength * 1.1f / (fit.x1 - fit.x0), where.maxHeight * 1.2f / (fit.y1 - fit.y0),
                         where.maxPixelsPerMeter / ppm});
    Vec2 wheelFront = cam.Project({s.rearOh + s.wb, 0, W * 0.5f - 0.1f});
    cam.scale = sc;
    cam.offset = {where.cx - (fit.x0 + fit.x1) * 0.5f * sc, where.groundY + 14 - wheelFront.y * sc};

    auto P = [&](V3 p) { return cam.Project(p); };
    auto poly3 = [&](const std::vector<V3>& pts) {
        std::vector<Vec2> q;
        q.reserve(pts.size());
        for (const V3& p : pts) q.push_back(P(p));
        return Path().Polygon(q);
    };
    auto circle3 = [&](float ax, float ay, float r, float z) {
        std::vector<V3> pts;
        for (int i = 0; i < 40; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 40.0f;
            pts.push_back({ax + std::cos(a) * r, ay + std::sin(a) * r, z});
        }
        return poly3(pts);
    };
    float axles[2] = {s.rearOh, s.rearOh + s.wb};

    // Shadow: the footprint, soft, and darker under each tyre (a blur would cost more than the
    // car).
    {
        float m = 0.12f;
        std::vector<Vec2> foot = {P({-m, 0, W * 0.5f + m}), P({s.len + m, 0, W * 0.5f + m}),
                                  P({s.len + m, 0, -W * 0.5f - m}), P({-m, 0, -W * 0.5f - m})};
        // Alpha falls off over 60 pixels across the footprint's edge (40 % of that up and
        // down, where the footprint is thin): the distance to the quad's sides, y stretched.
        constexpr float kOut = 34, kSpan = 60, kSquash = 0.4f;
        float area = 0;
        for (size_t i = 0; i < 4; ++i) {
            Vec2 p = foot[i], q = foot[(i + 1) % 4];
            area += p.x * q.y - q.x * p.y;
        }
        std::array<Vec2, 4> n, o;
        for (size_t i = 0; i < 4; ++i) {
            Vec2 p{foot[i].x, foot[i].y / kSquash}, q{foot[(i + 1) % 4].x, foot[(i + 1) % 4].y / kSquash};
            Vec2 d = q - p;
            float len = std::max(1e-3f, Length(d));
            n[i] = area > 0 ? Vec2{d.y / len, -d.x / len} : Vec2{-d.y / len, d.x / len};
            o[i] = p;
        }
        Bounds fb;
        for (Vec2 q : foot) fb.Add(q);
        float alpha = 0.5f * shadowStrength;
        Path area2 = Path().Rect(fb.x0 - kOut, fb.y0 - kOut * kSquash, fb.x1 - fb.x0 + 2 * kOut,
                                 fb.y1 - fb.y0 + 2 * kOut * kSquash);
        shadow.Fill(area2, Paint::Func([&](float x, float y) {
                        Vec2 q{x, y / kSquash};
                        float d = -1e9f;
                        for (size_t i = 0; i < 4; ++i) {
                            Vec2 r = q - o[i];
                            d = std::max(d, r.x * n[i].x + r.y * n[i].y);
                        }
                        return WithAlpha(kBlack, alpha * std::clamp((kOut - d) / kSpan, 0.0f, 1.0f));
                    }));
        for (float ax : axles) {
            for (float side : {1.0f, -1.0f}) {
                Vec2 c = P({ax, 0, side * (W * 0.5f - 0.13f)});
                Vec2 e = P({ax + s.wheelR, 0, side * (W * 0.5f - 0.13f)});
                float rx = std::max(4.0f, Length(e - c) * 1.1f), ry = std::max(3.0f, rx * 0.3f);
                shadow.Fill(
                    Path().Ellipse(c.x, c.y, rx, ry),
                    Paint::Radial(c, rx,
                                  {{0.0f, WithAlpha(kBlack, 0.7f * shadowStrength)}, {1.0f, WithAlpha(kBlack, 0.0f)}},
                                  ry / rx));
            }
        }
    }

    // The far wheels show under the body: tyres as short cylinders.
    Color tyre = Hex(0x141517);
    for (float ax : axles) {
        Path t;
        for (float z : {0.04f, 0.12f, 0.2f, 0.26f}) t.Append(circle3(ax, s.wheelR, s.wheelR, -(W * 0.5f - z)));
        layer.Fill(t, tyre);
    }

    // The surfaces across the car, far ones first.
    std::vector<Strip> strips;
    {
        float area = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
            area += p.x * q.y - q.x * p.y;
        }
        float orient = area >= 0 ? 1.0f : -1.0f;
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            Vec2 p = outline[i], q = outline[i + 1];
            Vec2 d = q - p;
            float len = Length(d);
            if (len < 1e-4f) continue;
            V3 n{orient * d.y / len, -orient * d.x / len, 0};
            Strip st;
            st.a = {p.x, p.y, half(p.y)}, st.b = {q.x, q.y, half(q.y)}, st.c = {q.x, q.y, -half(q.y)},
            st.d = {p.x, p.y, -half(p.y)};
            st.normal = n;
            V3 centre = Scale(Add(st.a, st.c), 0.5f);
            V3 cc = cam.ToCam(centre);
            if (Dot(cam.Turn(n), cc) >= 0) continue;  // faces away
            st.depth = Dot(cc, cc);
            float my = (p.y + q.y) * 0.5f;
            bool above = my > belt + 0.04f && s.roof != Roof::Open;
            if (above && n.x > 0.28f) {
                st.kind = Strip::Glass;
            } else if (above) {
                st.kind = Strip::Roof;
            } else if (n.x > 0.35f && my < belt) {
                st.kind = Strip::Nose;
            } else {
                st.kind = Strip::Paintwork;
            }
            strips.push_back(st);
        }
        std::stable_sort(strips.begin(), strips.end(),
                         [](const Strip& a, const Strip& b) { return a.depth > b.depth; });
    }
    V3 light{-0.35f, 1.0f, 0.55f};
    light = Scale(light, 1.0f / std::sqrt(Dot(light, light)));
    auto lit = [&](Color base, V3 n) {
        V3 w = cam.Turn(n);
        // The camera's axes: light from above, a little from the left and in front.
        float t = Dot(w, light);
        return t > 0.45f ? Lighten(base, (t - 0.45f) * 0.55f) : Darken(base, (0.45f - t) * 0.42f);
    };
    Color roofPaint = s.roof == Roof::Fabric ? k.fabric : k.twoTone ? k.paint2 : k.paint;
    {
        // One seamless base under the shading, so thin strips show no joints.
        Path body, roof, glass;
        for (const Strip& st : strips) {
            Path& to = st.kind == Strip::Roof ? roof : st.kind == Strip::Glass ? glass : body;
            to.Append(poly3({st.a, st.b, st.c, st.d}));
        }
        layer.Fill(body, Darken(k.paint, 0.1f));
        layer.Fill(roof, lit(roofPaint, {0, 1, 0}));
        layer.Fill(glass, Hex(0x3A4856));
    }
    // Neighbouring strips of nearly one shade are filled as one path: fewer fills, no seams.
    Path noseArea, glassNear, glassFar, run;
    Color runColour;
    int runKey = -1;
    auto flush = [&]() {
        if (!run.Empty()) layer.Fill(run, runColour);
        run = Path();
        runKey = -1;
    };
    for (const Strip& st : strips) {
        Path quad = poly3({st.a, st.b, st.c, st.d});
        Color colour;
        float shade;
        if (st.kind == Strip::Glass) {
            shade = std::clamp(st.normal.y * 0.8f, 0.0f, 1.0f);
            colour = Mix(Hex(0x141B22), Hex(0x7F95A8), shade);
            glassNear.Stroke({P(st.a), P(st.b)}, 0.075f * sc / depthMid);
            glassFar.Stroke({P(st.d), P(st.c)}, 0.07f * sc / depthMid);
        } else {
            V3 n = st.normal;
            shade = Dot(cam.Turn(n), light) * 0.5f + 0.5f;
            colour = lit(st.kind == Strip::Roof ? roofPaint : k.paint, n);
            if (st.kind == Strip::Nose) noseArea.Append(quad);
        }
        int key = static_cast<int>(st.kind) * 1000 + static_cast<int>(shade * 40.0f);
        if (key != runKey) {
            flush();
            runKey = key;
            runColour = colour;
        }
        run.Append(quad);
    }
    flush();
    // The screen's pillars and a reflection of the sky across it.
    if (!glassNear.Empty()) {
        Color pillar = k.chrome                 ? k.trim
                       : s.roof == Roof::Fabric ? k.fabric
                       : k.twoTone              ? k.paint2
                                                : Darken(k.paint, 0.1f);
        layer.Fill(glassFar, pillar);
        layer.Fill(glassNear, pillar);
    }

    // The maker's face on the nose: drawn head-on, then laid onto the nose's plane.
    if (s.knots.size() >= 3 && !noseArea.Empty()) {
        const Knot &nose = s.knots[1], &hood = s.knots[2];
        float lampY = std::min(hood.y - 0.06f, nose.y + (hood.y - nose.y) * 0.7f);
        float dy = hood.y - nose.y;
        float lean = std::fabs(dy) > 0.05f ? std::clamp((hood.x - nose.x) / dy, -1.0f, 0.3f) : 0.0f;
        constexpr float fs = 140;  // pixels a metre of the head-on drawing
        int fw = static_cast<int>(W * fs) + 60, fh = static_cast<int>(1.6f * fs);
        Canvas face(fw, fh);
        Vec2 ground{static_cast<float>(fw) * 0.5f, static_cast<float>(fh) - 8};
        FaceSpec look = FaceOf(facts, L);
        DrawFaceDetails(face, look, ground, W * fs, lampY / W, (s.knots[0].y + 0.1f) / W);
        // u across (towards the far side), v up.
        Homography toNose = cam.Plane({nose.x - nose.y * lean + 0.02f, 0, 0}, {0, 0, -1}, {lean, 1, 0}).Inverse();
        layer.Fill(noseArea, Paint::Func([&](float x, float y) {
                       Vec2 uv = toNose.Apply(x, y);
                       return Sample(face, ground.x + uv.x * fs, ground.y - uv.y * fs);
                   }),
                   1.0f);
    }

    // Open cars: the cockpit and the screen across it.
    if (s.roof == Roof::Open) {
        float x0 = s.headrestX - 0.45f, x1 = s.screenBase.x - 0.05f, y = belt + 0.01f, hw = half(belt) * 0.78f;
        layer.Fill(poly3({{x0, y, hw}, {x1, y, hw}, {x1, y, -hw}, {x0, y, -hw}}), Darken(k.interior, 0.45f));
        for (float side : {1.0f, -1.0f}) {
            float sx = s.headrestX, sw = 0.25f, zc = side * W * 0.22f;
            std::vector<Vec2> back = {P({sx - 0.08f, y, zc - sw}), P({sx - 0.02f, s.headrestTop, zc - sw * 0.7f}),
                                      P({sx - 0.02f, s.headrestTop, zc + sw * 0.7f}), P({sx - 0.08f, y, zc + sw})};
            float r = 0.08f * sc / depthMid;
            layer.Fill(Path().Polygon(RoundCorners(back, {0, r, r, 0})),
                       Paint::Linear(back[1], back[0],
                                     {{0.0f, Lighten(k.interior, 0.15f)}, {1.0f, Darken(k.interior, 0.35f)}}));
        }
        float zb = W * 0.47f, zt = W * 0.43f;
        V3 b0{s.screenBase.x, s.screenBase.y, zb}, b1{s.screenBase.x, s.screenBase.y, -zb};
        V3 t0{s.screenTop.x, s.screenTop.y, zt}, t1{s.screenTop.x, s.screenTop.y, -zt};
        layer.Fill(poly3({b0, t0, t1, b1}), Hex(0x9FB7C9), 0.4f);
        Color frame = k.chrome ? Hex(0xD5DADF) : Hex(0x1A1C1F);
        layer.Fill(Path().Stroke({P(b0), P(t0), P(t1), P(b1)}, 0.035f * sc / depthMid), frame);
    }

    // The near tyres' tread, inside the flank.
    for (float ax : axles) {
        Path t;
        for (float z : {0.22f, 0.15f, 0.08f}) t.Append(circle3(ax, s.wheelR, s.wheelR, W * 0.5f - z));
        layer.Fill(t, tyre);
    }

    // The near flank: the side view in perspective, its glass leaning in with the roof.
    {
        Canvas flank(kSideW, kSideH);
        DrawBody(flank, L);
        Homography low = cam.Plane({0, 0, W * 0.5f}, {1, 0, 0}, {0, 1, 0}).Inverse();
        Homography high = cam.Plane({0, 0, W * 0.5f + belt * tumble}, {1, 0, 0}, {0, 1, -tumble}).Inverse();
        // The top of the outline along the car: seen from above, points beyond it on the
        // leaning plane would stretch the roof line of the side view across the roof.
        constexpr float kStep = 0.02f;
        std::vector<float> top(static_cast<size_t>(s.len / kStep) + 2, 0.0f);
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            Vec2 p = outline[i], q = outline[i + 1];
            int i0 = static_cast<int>(std::min(p.x, q.x) / kStep), i1 = static_cast<int>(std::max(p.x, q.x) / kStep);
            for (int j = std::max(0, i0); j <= i1 && j < static_cast<int>(top.size()); ++j) {
                top[static_cast<size_t>(j)] = std::max(top[static_cast<size_t>(j)], std::max(p.y, q.y));
            }
        }
        auto topAt = [&](float x) {
            int j = std::clamp(static_cast<int>(x / kStep), 0, static_cast<int>(top.size()) - 1);
            return top[static_cast<size_t>(j)];
        };
        // Only where the flank can be: its outline and wheels, a little grown.
        Path region;
        {
            std::vector<Vec2> grown;
            Vec2 c{s.len * 0.5f, belt * 0.6f};
            for (Vec2 p : outline) {
                Vec2 d = p - c;
                float len = std::max(1e-3f, Length(d));
                Vec2 q = p + d * (0.05f / len);
                grown.push_back(P({q.x, q.y, half(std::min(p.y, q.y))}));
            }
            for (float x : {s.rearOh + s.wheelR, s.rearOh + s.wb - s.wheelR}) grown.push_back(P({x, 0, W * 0.5f}));
            region.Polygon(grown);
            for (float ax : axles) region.Append(circle3(ax, s.wheelR, s.wheelR + 0.05f, W * 0.5f));
        }
        layer.Fill(region, Paint::Func([&](float x, float y) {
                       Vec2 m = low.Apply(x, y);
                       if (m.y > belt) {
                           Vec2 u = high.Apply(x, y);
                           if (u.y >= belt) {
                               if (u.y > topAt(u.x) + 0.01f) return kClear;
                               m = u;
                           }
                       }
                       return Sample(flank, L.ox + m.x * L.s, L.gy - m.y * L.s);
                   }));
    }
}

}  // namespace gen
