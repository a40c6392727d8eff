// Backdrops for the car pictures: studios and roads, each drawn once and reused.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "Cars.h"
#include "Hash.h"

namespace gen {

namespace {

// Backdrops are drawn wider than the picture; each picture shows its own slice.
constexpr int kPan = 480;

// The order fixes which scene a number means, and kVariants must stay last as the count, here 9. A
// new scene needs its own case in Draw, or the default there paints it as the race track.
enum Variant { StudioLight, StudioDark, DayRoad, SunsetRoad, NightCity, Desert, Coast, Mountains, Track, kVariants };

// Clamped first, so the curve stays flat outside 0..1 and has no corner at either end: 0.25 gives
// 0.156, 0.5 gives 0.5.
float Smooth01(float t) {
    t = std::min(1.0f, std::max(0.0f, t));
    return t * t * (3 - 2 * t);
}

Paint Vertical(float y0, float y1, std::vector<Stop> stops) {
    return Paint::Linear({0, y0}, {0, y1}, std::move(stops));
}

// A ridge line across the canvas from a few summed sines; the seed keeps it fixed.
std::vector<Vec2> Ridge(int w, float baseY, float amp, uint64_t seed, float bottom, int steps = 80) {
    Rng rng(seed);
    // Waves across the whole width, from broad to fine. The order of the draws matters: one more
    // in between would reshape each ridge.
    float f1 = rng.Range(1.5f, 3.0f), f2 = rng.Range(4.0f, 7.0f), f3 = rng.Range(9.0f, 15.0f);
    float p1 = rng.Range(0, 6.28f), p2 = rng.Range(0, 6.28f), p3 = rng.Range(0, 6.28f);
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float x = t * static_cast<float>(w);
        // The weights add up to 1, so the line stays within amp of baseY: base 300 and amp 22 give
        // 278 to 322.
        float y = baseY - amp * (0.55f * std::sin(t * f1 * 6.28f + p1) + 0.3f * std::sin(t * f2 * 6.28f + p2) +
                                 0.15f * std::sin(t * f3 * 6.28f + p3));
        pts.push_back({x, y});
    }
    // The points run left to right, so the bottom right corner comes first; the other way round
    // the polygon would cross itself.
    pts.push_back({static_cast<float>(w), bottom});
    pts.push_back({0, bottom});
    return pts;
}

void Road(Canvas& c, float top, float groundY, Color asphalt, Color lines, bool dashes) {
    int w = c.Width(), h = c.Height();
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.Fill(Path().Rect(0, top, fw, fh - top),
           Vertical(top, fh, {{0.0f, Lighten(asphalt, 0.12f)}, {0.3f, asphalt}, {1.0f, Darken(asphalt, 0.25f)}}));
    c.Fill(Path().Rect(0, top + 5, fw, 3), lines, 0.75f);
    if (dashes) {
        Path d;
        // The dashes lie 55% of the way from the ground line to the lower edge, so on the near
        // side of the car.
        float y = groundY + (fh - groundY) * 0.55f;
        for (float x = -20; x < fw; x += 90) d.Rect(x, y, 55, 5);
        c.Fill(d, lines, 0.8f);
    }
}

void Clouds(Canvas& c, float maxY, uint64_t seed, float alpha) {
    Rng rng(seed);
    float fw = static_cast<float>(c.Width());
    for (int i = 0; i < 5; ++i) {
        float cx = rng.Range(0, fw), cy = rng.Range(maxY * 0.15f, maxY * 0.7f), s = rng.Range(0.6f, 1.3f);
        Path p;
        for (int j = 0; j < 5; ++j) {
            // The sine lifts the middle puffs: nothing at j = 0, a full 10 * s at j = 2, and about
            // level again at j = 4.
            p.Ellipse(cx + (static_cast<float>(j) - 2) * 28 * s, cy - std::sin(static_cast<float>(j) * 0.8f) * 10 * s,
                      36 * s, 18 * s);
        }
        c.Fill(p, WithAlpha(kWhite, 1.0f), alpha);
    }
}

void Vignette(Canvas& c, float strength) {
    float fw = static_cast<float>(c.Width()), fh = static_cast<float>(c.Height());
    // The centre sits a little high, yet even the lower corners are nearer than 0.55 of the
    // diagonal, so the darkening stays just short of full strength there.
    float r = std::sqrt(fw * fw + fh * fh) * 0.55f;
    c.FillAll(Paint::Radial(
        {fw * 0.5f, fh * 0.45f}, r,
        {{0.0f, WithAlpha(kBlack, 0.0f)}, {0.6f, WithAlpha(kBlack, 0.0f)}, {1.0f, WithAlpha(kBlack, strength)}}));
}

// Paints one scene from back to front. The seeds are constants, so the same size and ground line
// give the same picture on each run. Where a case calls Blur, it softens only what is already on
// the canvas; the road follows later and stays sharp.
Canvas Draw(int variant, int w, int h, float gy) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Both lines hang on the ground line, and the strip between them is 0.17 of the height.
    float horizon = gy - fh * 0.26f;
    float roadTop = gy - fh * 0.09f;
    Canvas c(w, h, kBlack);
    switch (variant) {
        case StudioLight:
        case StudioDark: {
            bool light = variant == StudioLight;
            Color wall0 = light ? Hex(0xE4E9EF) : Hex(0x2C323B), wall1 = light ? Hex(0xC3CCD6) : Hex(0x181B21);
            Color floor0 = light ? Hex(0xD0D7DF) : Hex(0x22262D), floor1 = light ? Hex(0xAAB4BF) : Hex(0x0E1013);
            float band = fh * 0.12f;
            // Wall and floor melt into each other with no hard edge behind the car. With h = 500
            // and gy = 400 the band is 60, and the blend runs from y = 340 to 418.
            c.FillAll(Paint::Func([=](float, float y) {
                float t = Smooth01((y - (gy - band)) / (band * 1.3f));
                Color wall = Mix(wall0, wall1, std::min(1.0f, y / (gy - band * 0.5f)));
                Color floor = Mix(floor0, floor1, std::max(0.0f, (y - gy) / (fh - gy)));
                return Mix(wall, floor, t);
            }));
            c.FillAll(Paint::Radial({fw * 0.5f, gy - fh * 0.3f}, fw * 0.55f,
                                    {{0.0f, WithAlpha(kWhite, light ? 0.55f : 0.16f)}, {1.0f, WithAlpha(kWhite, 0.0f)}},
                                    0.6f));
            Vignette(c, light ? 0.18f : 0.45f);
            break;
        }
        case DayRoad: {
            c.FillAll(Vertical(0, horizon, {{0.0f, Hex(0x5E9BD6)}, {1.0f, Hex(0xCFE6F5)}}));
            Clouds(c, horizon, 11, 0.75f);
            c.Fill(Path().Polygon(Ridge(w, horizon + 6, 22, 3, fh)), Hex(0x9DB8C8));
            c.Fill(Path().Polygon(Ridge(w, horizon + 26, 14, 4, fh)), Hex(0x6E9A6A));
            c.Blur(2);
            // Covers the foot of the hills, which are filled down to the lower edge. The height is
            // 0.17 * h - 30, so it is positive only on canvases taller than about 177 pixels.
            c.Fill(Path().Rect(0, horizon + 30, fw, roadTop - horizon - 30),
                   Vertical(horizon + 30, roadTop, {{0.0f, Hex(0x6F9E58)}, {1.0f, Hex(0x4F7F3C)}}));
            Road(c, roadTop, gy, Hex(0x5C6168), Hex(0xF2F2F2), true);
            break;
        }
        case SunsetRoad: {
            c.FillAll(
                Vertical(0, horizon + 10, {{0.0f, Hex(0x2A1F4E)}, {0.55f, Hex(0xC0506E)}, {1.0f, Hex(0xF6B26B)}}));
            // Placed on the wide canvas, so the slice a picture takes decides where its sun
            // stands. The centre is just above the horizon, and the ridges painted afterwards hide
            // its lower part.
            Vec2 sun{fw * 0.7f, horizon - fh * 0.02f};
            c.FillAll(Paint::Radial(sun, fw * 0.35f,
                                    {{0.0f, WithAlpha(Hex(0xFFE3A3), 0.7f)}, {1.0f, WithAlpha(Hex(0xFFB36B), 0.0f)}}));
            c.Fill(Path().Circle(sun.x, sun.y, fh * 0.09f), Hex(0xFFE7B0));
            c.Fill(Path().Polygon(Ridge(w, horizon + 4, 18, 7, fh)), Hex(0x5B2E5A));
            c.Fill(Path().Polygon(Ridge(w, horizon + 22, 12, 8, fh)), Hex(0x3A1F40));
            c.Blur(2);
            Road(c, roadTop, gy, Hex(0x3B3445), Hex(0xF6C98F), true);
            c.Fill(Path().Rect(0, roadTop, fw, fh - roadTop),
                   Paint::Radial({sun.x, roadTop}, fw * 0.4f,
                                 {{0.0f, WithAlpha(Hex(0xF6B26B), 0.25f)}, {1.0f, WithAlpha(kBlack, 0.0f)}}, 0.3f));
            break;
        }
        case NightCity: {
            c.FillAll(Vertical(0, horizon + 20, {{0.0f, Hex(0x070B1E)}, {1.0f, Hex(0x22305A)}}));
            Rng rng(21);
            Path towers, lit;
            // The step is each tower's own random width, added at the end of the body. The number
            // of window draws depends on the canvas height, so another height gives another
            // skyline as well as a taller one.
            for (float x = -10; x < fw;) {
                float bw = rng.Range(28, 70), bh = rng.Range(fh * 0.08f, fh * 0.34f);
                towers.Rect(x, horizon + 20 - bh, bw - 3, bh + 30);
                for (float wy = horizon + 20 - bh + 8; wy < horizon + 14; wy += 9) {
                    for (float wx = x + 5; wx < x + bw - 9; wx += 8) {
                        if (rng.Chance(0.35f)) lit.Rect(wx, wy, 4, 5);
                    }
                }
                x += bw;
            }
            c.Fill(towers, Hex(0x131A34));
            c.Fill(lit, Hex(0xFFD27A), 0.7f);
            c.Blur(1);
            Road(c, roadTop, gy, Hex(0x1B2033), Hex(0xC8D0E0), true);
            Vignette(c, 0.4f);
            break;
        }
        case Desert: {
            c.FillAll(Vertical(0, horizon, {{0.0f, Hex(0x8EC3E6)}, {1.0f, Hex(0xF3E6CC)}}));
            c.Fill(Path().Polygon(Ridge(w, horizon + 8, 16, 31, fh)), Hex(0xD8B47C));
            c.Fill(Path().Polygon(Ridge(w, horizon + 30, 10, 32, fh)), Hex(0xC99A5B));
            c.Blur(2);
            Road(c, roadTop, gy, Hex(0x6E655A), Hex(0xF3F0E6), true);
            break;
        }
        case Coast: {
            c.FillAll(Vertical(0, horizon, {{0.0f, Hex(0x7DB9E8)}, {1.0f, Hex(0xE4F2FA)}}));
            Clouds(c, horizon, 41, 0.6f);
            c.Fill(Path().Rect(0, horizon, fw, roadTop - horizon),
                   Vertical(horizon, roadTop, {{0.0f, Hex(0x2F7FB5)}, {1.0f, Hex(0x5FB0D6)}}));
            Path island;
            island.Polygon(Ridge(w / 3, horizon, 10, 44, horizon + 1, 30));
            // Ridge starts at x = 0, so the island is moved into place once it is built.
            island.Transform([&](Vec2 p) { return Vec2{p.x + fw * 0.12f, p.y}; });
            c.Fill(island, Hex(0x5D7F8E));
            c.Blur(1);
            c.Fill(Path().Rect(0, roadTop - 8, fw, 8), Hex(0xE9DCB8));
            Road(c, roadTop, gy, Hex(0x5A5F66), Hex(0xF5F5F5), true);
            break;
        }
        case Mountains: {
            c.FillAll(Vertical(0, horizon, {{0.0f, Hex(0x9BC1DE)}, {1.0f, Hex(0xE8F0F5)}}));
            // Only 24 steps, which leaves the peaks angular. The points are kept because the same
            // outline is used again as the mask for the snow.
            auto peaks = Ridge(w, horizon - 30, 60, 51, fh, 24);
            c.Fill(Path().Polygon(peaks), Hex(0x8197AD));
            Mask mtn = c.MakeMask(Path().Polygon(peaks));
            // The mask keeps the snow on the rock. Peaks reach at most horizon - 90, so a cap is
            // up to 38 pixels high.
            c.Fill(Path().Rect(0, 0, fw, horizon - 52), Hex(0xF4F7FA), 0.95f, &mtn);
            c.Fill(Path().Polygon(Ridge(w, horizon + 18, 16, 52, fh)), Hex(0x4C6B55));
            Path pines;
            Rng rng(53);
            // A tree is 16 pixels wide at the foot and the step is at most 16, so the row has no
            // gaps there.
            for (float x = 0; x < fw; x += rng.Range(9, 16)) {
                float th = rng.Range(18, 34), by = horizon + 34;
                pines.Polygon({{x, by - th}, {x + 8, by}, {x - 8, by}});
            }
            c.Fill(pines, Hex(0x2F4C3A));
            c.Blur(2);
            c.Fill(Path().Rect(0, horizon + 34, fw, roadTop - horizon - 34), Hex(0x3F6A3C));
            Road(c, roadTop, gy, Hex(0x575C62), Hex(0xEDEDED), true);
            break;
        }
        default: {  // race track: pit wall, kerbs, tarmac
            c.FillAll(Vertical(0, horizon, {{0.0f, Hex(0x8FB5D9)}, {1.0f, Hex(0xDCE8F2)}}));
            c.Fill(Path().Rect(0, horizon - fh * 0.1f, fw, roadTop - horizon + fh * 0.1f),
                   Vertical(horizon - fh * 0.1f, roadTop, {{0.0f, Hex(0x9AA1A9)}, {1.0f, Hex(0x6D747C)}}));
            Path fence;
            for (float x = 0; x < fw; x += 14) fence.Rect(x, horizon - fh * 0.1f, 2, fh * 0.06f);
            c.Fill(fence, Hex(0x5A6068));
            c.Blur(1);
            Road(c, roadTop, gy, Hex(0x4A4E54), Hex(0xF0F0F0), false);
            Path red, white;
            // Red and white blocks of 30 pixels alternate in a step of 60. They come after Road so
            // that they overlap its upper edge by 2 pixels.
            for (float x = -10; x < fw; x += 60) {
                red.Rect(x, roadTop - 8, 30, 10);
                white.Rect(x + 30, roadTop - 8, 30, 10);
            }
            c.Fill(red, Hex(0xD22B2B));
            c.Fill(white, Hex(0xF4F4F4));
            break;
        }
    }
    return c;
}

// The mutex guards the map only. The canvases are const once stored, so threads can read them
// without holding the lock.
struct Cache {
    std::mutex m;
    std::map<std::tuple<int, int, int, int>, std::shared_ptr<const Canvas>> items;
};

std::shared_ptr<const Canvas> Cached(int variant, int w, int h, float gy) {
    static Cache cache;
    // The ground line is cut to whole pixels: 400.2 and 400.9 share one entry, drawn for whichever
    // came first.
    auto key = std::make_tuple(variant, w, h, static_cast<int>(gy));
    {
        std::lock_guard<std::mutex> lock(cache.m);
        auto it = cache.items.find(key);
        if (it != cache.items.end()) return it->second;
    }
    // Drawn outside the lock so that other scenes need not wait. Two threads may both draw a
    // missing scene; emplace keeps the first, and both return that one.
    auto made = std::make_shared<const Canvas>(Draw(variant, w, h, gy));
    std::lock_guard<std::mutex> lock(cache.m);
    auto [it, inserted] = cache.items.emplace(key, made);
    return it->second;
}

int ChooseBackdrop(const CarFacts& facts, Rng& rng) {
    // Cars of one maker step through the scenes in turn (their paints step through the
    // maker's colours), so two of them rarely share both.
    int pick = rng.Below(1 << 20);
    // Three ranks in a row share a step. Rank 7, a hash remainder of 4 and year 2003 give 2 + 4 +
    // 286 = 292: scene 4, NightCity, for an ordinary body. The random draw above is made even when
    // it is replaced here, so the rest of the framing does not depend on the rank.
    if (facts.makerRank >= 0) pick = facts.makerRank / 3 + static_cast<int>(Fnv1a(facts.maker) % 7) + facts.year / 7;
    // Two shifts make one scene step, because FrameOf uses odd and even to turn the car round: 0
    // and 1 share a scene, 2 and 3 the next.
    pick += (facts.sceneShift % kSceneSteps) / 2;
    switch (facts.body) {
        case Body::Supercar:
        case Body::Muscle: {
            int opts[] = {Track, StudioDark, NightCity, SunsetRoad, StudioLight, Desert};
            // The divisor must match the length of the list above, and pick must not be negative.
            return opts[pick % 6];
        }
        case Body::Suv:
        case Body::Pickup: {
            int opts[] = {Mountains, Desert, DayRoad, StudioLight, Coast};
            return opts[pick % 5];
        }
        default:
            return pick % kVariants;
    }
}

}  // namespace

int BackdropCount() { return kVariants; }

void PrepareBackdrops(int w, int h, float groundY) {
    // Side by side: this runs before the job pool starts.
    std::vector<std::thread> drawers;
    // Size and ground line must be those Backdrop asks for later, kPan included, or the pictures
    // miss the cache and draw the scenes again.
    for (int v = 0; v < kVariants; ++v) drawers.emplace_back([=] { Cached(v, w + kPan, h, groundY); });
    for (auto& t : drawers) t.join();
}

Canvas Backdrop(int variant, int w, int h, float groundY, uint64_t panSeed) {
    // The double remainder brings negative numbers into range too: -1 becomes 8.
    auto wide = Cached(((variant % kVariants) + kVariants) % kVariants, w + kPan, h, groundY);
    // The offset is 0 to 479, so the slice always ends inside the extra kPan pixels.
    return wide->Crop(static_cast<int>(Mix64(panSeed) % kPan), 0, w, h);
}

bool BackdropHasReflection(int variant) {
    return variant == StudioLight || variant == StudioDark || variant == NightCity;
}

namespace {

// Worked out from the facts alone, so SceneKeys can tell what CarPicture will show before anything
// is drawn.
struct Framing {
    int variant;
    CarPlacement where;
    bool facingLeft;
    uint64_t pan;
};

Framing FrameOf(const CarFacts& facts) {
    // A stream apart from the one FactsForCar starts from the plain seed. Each value below depends
    // on the draws before it, so a new draw belongs at the end.
    Rng rng(facts.seed ^ 0xBACCD0ull);
    Framing f;
    f.variant = ChooseBackdrop(facts, rng);
    f.where.cx = 400;
    f.where.groundY = kCarGroundY;
    f.where.cx += rng.Range(-24, 24);
    // Each car its own framing: nearer or farther, facing right or left.
    float zoom = rng.Range(0.86f, 1.04f);
    f.where.maxLength *= zoom, f.where.maxHeight *= zoom, f.where.maxPixelsPerMeter *= zoom;
    // The inequality works as an exclusive or: an odd shift reverses the direction drawn by
    // chance.
    f.facingLeft = rng.Chance(0.5f) != (facts.sceneShift % 2 == 1);
    f.pan = rng.Next();
    return f;
}

}  // namespace

// The first key is the car's own cell, the other two its neighbours in colour. AddCarJobs looks up
// only the first but counts all three, so a car with hue step 3 also blocks steps 2 and 4 for
// later cars.
std::vector<uint64_t> SceneKeys(const CarFacts& facts) {
    Framing f = FrameOf(facts);
    Color c = CarPaint(facts);
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    // A muscle car and a coupe have one outline at thumbnail size.
    Body body = facts.body == Body::Muscle ? Body::Coupe : facts.body;
    uint64_t base = static_cast<uint64_t>(body);
    // Each factor must be larger than the values added after it, or different scenes would share a
    // key: 9 variants fit in 64, and colours up to 31 fit in 128.
    base = base * 64 + static_cast<uint64_t>(f.variant);
    base = base * 2 + (f.facingLeft ? 1u : 0u);
    base = base * 2 + (SeenFromCorner(facts) ? 1u : 0u);
    auto key = [&](int colour) { return base * 128 + static_cast<uint64_t>(colour); };
    // Greys by brightness in five steps, colours by hue in twelve steps and light or dark;
    // the neighbouring steps count as the same colour.
    int light = std::clamp(static_cast<int>(Luma(c) * 5.0f), 0, 4);
    // At the ends the clamp repeats the car's own step: a luma of 0.1 gives 0, 0 and 1. Returning
    // here also keeps hi - lo above 0.2 for the divisions below.
    if (hi - lo <= 0.2f) return {key(light), key(std::max(0, light - 1)), key(std::min(4, light + 1))};
    float h = 0;
    if (hi == c.r) {
        // The 6 keeps the result from going negative when blue exceeds green: -0.5 becomes 5.5,
        // just short of red again.
        h = std::fmod((c.g - c.b) / (hi - lo) + 6.0f, 6.0f);
    } else if (hi == c.g) {
        h = (c.b - c.r) / (hi - lo) + 2.0f;
    } else {
        h = (c.r - c.g) / (hi - lo) + 4.0f;
    }
    // h runs from 0 to 6, so doubling it gives twelve steps: an orange of 1, 0.5, 0 has h = 0.5
    // and falls in step 1. Note that dark is 1 for the brighter paints.
    int hue = std::clamp(static_cast<int>(h * 2.0f), 0, 11), dark = Luma(c) > 0.45f ? 1 : 0;
    // Starts at 8, clear of the grey steps 0 to 4. The hue wraps round, so the neighbours of step
    // 0 are 11 and 1.
    auto colour = [&](int hs) { return 8 + ((hs + 12) % 12) * 2 + dark; };
    return {key(colour(hue)), key(colour(hue - 1)), key(colour(hue + 1))};
}

// Works the framing out again from the facts, so sceneShift must have its final value by now.
Canvas CarPicture(const CarFacts& facts) {
    Framing frame = FrameOf(facts);
    int variant = frame.variant;
    CarPlacement where = frame.where;
    bool facingLeft = frame.facingLeft;
    Canvas out = Backdrop(variant, kCarWidth, kCarHeight, where.groundY, frame.pan);
    bool dark = variant == StudioDark || variant == NightCity;
    // Drawn straight onto the backdrop (over is associative): a layer of its own only where
    // the floor mirrors the car.
    if (SeenFromCorner(facts)) {
        // The face is large on the nose: no inset, and no mirror image, the ground not being
        // one line.
        DrawCarFromCorner(out, out, facts, where, dark ? 1.0f : 0.85f);
        // Turns the whole picture, backdrop included, since the car is drawn facing right.
        if (facingLeft) out.FlipHorizontal();
        return out;
    }
    DrawCarShadow(out, facts, where, dark ? 1.0f : 0.8f);
    if (BackdropHasReflection(variant)) {
        Canvas car(kCarWidth, kCarHeight);
        DrawCar(car, facts, where);
        // The mirror image goes down before the car, so the car covers it where they meet.
        out.CompositeMirrored(car, where.groundY, 110, dark ? 0.2f : 0.28f);
        out.Composite(car);
    } else {
        DrawCar(out, facts, where);
    }
    // Must come before the face, which would otherwise be mirrored and land in the wrong corner.
    if (facingLeft) out.FlipHorizontal();
    // The face goes in the top corner above the car's tail, where the sky is emptiest.
    float r = 76;
    // The centre is r + 16 = 92 pixels from the top and from the side, which leaves a margin of
    // 16.
    DrawCarFace(out, facts, {facingLeft ? kCarWidth - r - 16 : r + 16, r + 16}, r);
    return out;
}

}  // namespace gen
