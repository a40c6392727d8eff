/*
 * Draws cars in side view from facts such as year, body, engine position and power, along with a
 * floor shadow and the input for a front-on face. Plan takes a template outline in metres, bends
 * it by era and power, picks colours and options from a seeded generator, and last fits the result
 * to the frame. The drawing functions read that Layout, turn metres into pixels through it and
 * paint from back to front. The public functions plan afresh yet agree, because the generator is
 * seeded from the facts alone. A draw added, dropped or moved shifts the choices that follow it.
 */
#include "Cars.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "CarLayout.h"
#include "Face.h"
#include "Hash.h"
#include "Makers.h"

namespace gen {

namespace side {

// The upper bound is applied last, so it wins if lo is ever above hi.
float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// Solves for the point at height y on the line through a and b, not just on the segment: t may
// fall below 0 or above 1, and the point then lies beyond an end. For a cowl at (3.25, 0.98), a
// roof front at (2.40, 1.45) and y = 0.99, t is 0.01 / 0.47 = 0.021, giving an x of about 3.23.
Vec2 OnLineAtY(Vec2 a, Vec2 b, float y) {
    // A level line has no single crossing and would divide by nearly zero below, so a is returned
    // with its own y.
    if (std::fabs(b.y - a.y) < 1e-5f) return a;
    float t = (y - a.y) / (b.y - a.y);
    return Lerp(a, b, t);
}

// Places the four corners of the side window: A and B at the front, C and D at the back. It has to
// run once the knots and belt heights are final, and before Plan inserts the bonnet bulge, which
// shifts the knots from index 3 onwards.
void ComputeGlass(Shape& s) {
    // Without glassRule the corners stay as they are, and an outline of fewer than seven knots has
    // no index 6 to read.
    if (!s.glassRule || s.knots.size() < 7) return;
    Vec2 cowl{s.knots[3].x, s.knots[3].y}, roofF{s.knots[4].x, s.knots[4].y};
    Vec2 roofR{s.knots[5].x, s.knots[5].y}, deck{s.knots[6].x, s.knots[6].y};
    Vec2 a = OnLineAtY(cowl, roofF, s.beltF);
    // With the deck below the belt, the rear glass edge meets the belt on the roof-to-deck line.
    // Otherwise that line would have to be followed past the deck, so the deck's own x is used.
    // The plain sedan has its deck at 1.03 and its belt at 0.99, so D starts from x = 0.85 and the
    // inset of 0.10 brings it to 0.95.
    Vec2 d = deck.y < s.beltR ? OnLineAtY(roofR, deck, s.beltR) : Vec2{deck.x, s.beltR};
    // x falls towards the tail, so subtracting an inset moves the front corners back and adding
    // one moves the rear corners forward. The upper corners sit 6 and 7 cm under the roof knots,
    // which leaves a strip of roof above the glass.
    s.winA = {a.x - s.aInset, s.beltF};
    s.winB = {roofF.x - s.aInset * 0.6f, roofF.y - 0.06f};
    s.winC = {roofR.x + s.cInset * 0.6f, roofR.y - 0.07f};
    s.winD = {d.x + s.cInset, s.beltR};
}

// Cars of the fifties and sixties: longer flat bonnets and boots, upright screens,
// a blunt face. `a` runs from 0 (modern) to 1 (fully period).
void Classicize(Shape& s, Body body, float a) {
    // The indices below rely on the ten-knot order: 1 nose, 2 bonnet edge, 3 cowl, 4 and 5 roof, 6
    // deck, 7 tail. Vans, pickups and microcars have other counts and are left alone.
    if (a <= 0 || s.knots.size() != 10 || s.roof == Roof::Open) return;
    auto& k = s.knots;
    float belt = s.beltH;
    bool boxy = body == Body::Suv;
    // This step and the three after it close the fraction a of the gap to a period target. The
    // sedan's bonnet edge goes from 0.80 to 0.95 at a = 1, and to 0.875 at a = 0.5.
    k[2].y += (belt - 0.04f - k[2].y) * a;
    k[2].x += (s.len - 0.05f - k[2].x) * a;
    // Reads k[2].y after its move, so the nose follows the raised bonnet: 0.95 - 0.22 puts it at
    // 0.73 for the full-period sedan.
    k[1].y += (k[2].y - 0.22f - k[1].y) * a;
    k[1].r += (0.10f - k[1].r) * a;
    k[3].x -= (boxy ? 0.1f : 0.25f) * a;
    k[3].y += (belt - k[3].y) * a;
    float rake = boxy ? 0.6f : 0.35f;
    // Shortens the horizontal run of the windscreen, measured from the cowl already moved. On the
    // sedan at a = 1 the cowl is at 3.00 and the roof front at 2.40, so the run of 0.60 shrinks to
    // 0.39 and the roof front lands on 2.61, a steeper screen.
    k[4].x = k[3].x - (k[3].x - k[4].x) * (1 - rake * a);
    k[4].y += 0.03f * a;
    k[5].x -= 0.1f * a;
    // A deck further forward than 0.3 means there is a boot. The hatchback, wagon and SUV
    // templates have their deck within 0.1 of the tail, and these steps would give them a boot
    // they lack.
    if (k[6].x > 0.3f) {
        k[6].x = k[5].x - (k[5].x - k[6].x) * (1 - 0.3f * a);
        k[6].y += (belt - k[6].y) * a;
        k[7].y += (belt - 0.03f - k[7].y) * a;
    }
    if (boxy) {
        for (auto& kn : k) kn.r *= 1 - 0.6f * a;
    }
    float stretch = boxy ? 1.0f : 1 + 0.05f * a;
    // x is measured from the tail, so length, wheelbase and rear overhang must take the same
    // factor to keep the axles in place under the body and the nose at s.len.
    for (auto& kn : k) kn.x *= stretch;
    s.len *= stretch, s.wb *= stretch, s.rearOh *= stretch;
}

// The basic silhouettes, drawn for a car of about 2010 with modest power.
Shape Template(Body body, Rng& rng, int year, int doors) {
    // Knots run from the lower front bumper over the roof to the lower rear bumper, as x, y and
    // corner radius in metres, with x = 0 at the tail and y = 0 on the ground. Later code finds
    // nose, bonnet and cowl by index from the front and the tail as third from the end, so a
    // change of count or order here reaches Classicize, ComputeGlass, Plan and DrawBody.
    Shape s;
    // Side glass follows knots 3 to 6 (cowl, roof front, roof rear, deck); it is worked out
    // once the outline has its final shape.
    auto glassFrom = [&](float beltF, float beltR, float aInset, float cInset) {
        s.glassRule = true;
        s.beltF = beltF, s.beltR = beltR, s.aInset = aInset, s.cInset = cInset;
    };
    // An unknown door count, zero or less, is settled by a 70% draw for four doors. A known count
    // takes no draw, and just 4 counts as four-door. The coupe and SUV cases test doors
    // themselves, so this draw does not change their glass.
    bool fourDoors = doors > 0 ? doors == 4 : rng.Chance(0.7f);
    switch (body) {
        case Body::Sedan: {
            float L = 4.8f;
            s.len = L, s.wb = 2.82f, s.rearOh = 1.06f, s.beltH = 0.99f;
            Vec2 cowl{L - 1.55f, 0.98f}, rf{L - 2.40f, 1.45f}, rr{1.42f, 1.44f}, deck{0.85f, 1.03f};
            s.knots = {{L - 0.10f, 0.24f, 0.06f}, {L, 0.52f, 0.14f},     {L - 0.12f, 0.80f, 0.16f},
                       {cowl.x, cowl.y, 0.05f},   {rf.x, rf.y, 0.35f},   {rr.x, rr.y, 0.45f},
                       {deck.x, deck.y, 0.10f},   {0.05f, 1.02f, 0.10f}, {0.0f, 0.62f, 0.18f},
                       {0.10f, 0.26f, 0.06f}};
            glassFrom(0.99f, 0.99f, 0.09f, 0.10f);
            // Pillars are fractions of the glass length from front to rear. DrawBody also reads
            // the doors from them: one pillar at 0.5 gives a rear door as well, one at 0.74 a
            // single long door.
            s.pillars = fourDoors ? std::vector<float>{0.5f} : std::vector<float>{0.74f};
            break;
        }
        case Body::Coupe:
        case Body::Convertible: {
            float L = 4.5f;
            s.len = L, s.wb = 2.64f, s.rearOh = 0.98f, s.gc = 0.15f, s.beltH = 0.95f;
            Vec2 cowl{L - 1.55f, 0.94f}, rf{L - 2.28f, 1.33f}, rr{1.42f, 1.31f}, deck{0.62f, 0.99f};
            // A little over half of the convertibles are drawn open. They get nine knots and no
            // roof, so the ten-knot steps in Plan and Classicize skip them. The others go on to
            // the coupe outline with a fabric roof.
            if (body == Body::Convertible && rng.Chance(0.55f)) {
                s.roof = Roof::Open;
                s.knots = {{L - 0.10f, 0.22f, 0.06f},      {L, 0.48f, 0.14f},
                           {L - 0.12f, 0.74f, 0.16f},      {cowl.x, cowl.y, 0.04f},
                           {cowl.x - 0.25f, 0.96f, 0.08f}, {0.55f, 0.97f, 0.25f},
                           {0.04f, 0.96f, 0.10f},          {0.0f, 0.60f, 0.18f},
                           {0.10f, 0.24f, 0.06f}};
                // Without side glass, the windscreen is described by its base and top, and the
                // headrest point tells DrawBody where to show the seats.
                s.glass = false;
                s.screenBase = cowl;
                s.screenTop = {cowl.x - 0.42f, 1.30f};
                s.headrestX = L - 2.55f;
                s.headrestTop = 1.20f;
                break;
            }
            if (body == Body::Convertible) s.roof = Roof::Fabric;
            s.knots = {{L - 0.10f, 0.22f, 0.06f}, {L, 0.48f, 0.14f},     {L - 0.12f, 0.74f, 0.16f},
                       {cowl.x, cowl.y, 0.05f},   {rf.x, rf.y, 0.35f},   {rr.x, rr.y, 0.55f},
                       {deck.x, deck.y, 0.10f},   {0.04f, 0.98f, 0.10f}, {0.0f, 0.60f, 0.18f},
                       {0.10f, 0.24f, 0.06f}};
            glassFrom(0.95f, 0.96f, 0.09f, 0.14f);
            s.pillars = doors == 4 ? std::vector<float>{0.5f} : std::vector<float>{0.78f};
            break;
        }
        case Body::Muscle: {
            float L = 4.75f;
            s.len = L, s.wb = 2.75f, s.rearOh = 1.0f, s.gc = 0.17f, s.beltH = 0.95f;
            Vec2 cowl{L - 1.95f, 0.95f}, rf{L - 2.55f, 1.32f}, rr{1.50f, 1.30f};
            bool fastback = rng.Chance(0.6f);
            // The fastback deck lies far back at 0.55 for a long slope from the roof. The
            // notchback brings both the deck and the roof rear forward, which leaves a flat boot.
            Vec2 deck = fastback ? Vec2{0.55f, 1.0f} : Vec2{1.0f, 1.0f};
            if (!fastback) rr = {1.75f, 1.30f};
            s.knots = {{L - 0.08f, 0.25f, 0.05f}, {L, 0.66f, 0.08f},     {L - 0.06f, 0.86f, 0.05f},
                       {cowl.x, cowl.y, 0.04f},   {rf.x, rf.y, 0.28f},   {rr.x, rr.y, 0.35f},
                       {deck.x, deck.y, 0.08f},   {0.02f, 0.99f, 0.04f}, {0.0f, 0.62f, 0.10f},
                       {0.10f, 0.26f, 0.05f}};
            glassFrom(0.95f, 0.96f, 0.09f, 0.12f);
            s.pillars = {0.8f};
            break;
        }
        case Body::Hatchback: {
            float L = 4.15f;
            s.len = L, s.wb = 2.6f, s.rearOh = 0.72f, s.beltH = 1.0f;
            Vec2 cowl{L - 1.35f, 0.98f}, rf{L - 2.15f, 1.46f}, rr{0.45f, 1.44f}, deck{0.09f, 1.04f};
            s.knots = {{L - 0.10f, 0.24f, 0.06f}, {L, 0.52f, 0.14f},     {L - 0.12f, 0.78f, 0.16f},
                       {cowl.x, cowl.y, 0.05f},   {rf.x, rf.y, 0.35f},   {rr.x, rr.y, 0.30f},
                       {deck.x, deck.y, 0.06f},   {0.02f, 0.94f, 0.08f}, {0.0f, 0.60f, 0.14f},
                       {0.08f, 0.26f, 0.06f}};
            glassFrom(1.0f, 1.02f, 0.09f, 0.16f);
            s.pillars = fourDoors ? std::vector<float>{0.45f, 0.82f} : std::vector<float>{0.72f};
            break;
        }
        case Body::Wagon: {
            float L = 4.85f;
            s.len = L, s.wb = 2.85f, s.rearOh = 1.08f, s.beltH = 0.99f;
            Vec2 cowl{L - 1.55f, 0.98f}, rf{L - 2.40f, 1.46f}, rr{0.32f, 1.45f}, deck{0.06f, 1.05f};
            s.knots = {{L - 0.10f, 0.24f, 0.06f}, {L, 0.52f, 0.14f},     {L - 0.12f, 0.80f, 0.16f},
                       {cowl.x, cowl.y, 0.05f},   {rf.x, rf.y, 0.35f},   {rr.x, rr.y, 0.22f},
                       {deck.x, deck.y, 0.06f},   {0.02f, 0.96f, 0.08f}, {0.0f, 0.62f, 0.16f},
                       {0.10f, 0.26f, 0.06f}};
            glassFrom(0.99f, 1.0f, 0.09f, 0.12f);
            s.pillars = {0.42f, 0.8f};
            break;
        }
        case Body::Suv: {
            float L = 4.75f;
            s.len = L, s.wb = 2.85f, s.rearOh = 0.95f, s.wheelR = 0.38f, s.archGap = 0.06f, s.gc = 0.27f,
            s.beltH = 1.16f;
            Vec2 cowl{L - 1.45f, 1.15f}, rf{L - 2.2f, 1.72f}, rr{0.32f, 1.70f}, deck{0.08f, 1.22f};
            s.knots = {{L - 0.10f, 0.36f, 0.06f}, {L, 0.76f, 0.16f},     {L - 0.12f, 1.02f, 0.18f},
                       {cowl.x, cowl.y, 0.05f},   {rf.x, rf.y, 0.30f},   {rr.x, rr.y, 0.22f},
                       {deck.x, deck.y, 0.06f},   {0.02f, 1.10f, 0.08f}, {0.0f, 0.80f, 0.15f},
                       {0.10f, 0.38f, 0.06f}};
            glassFrom(1.16f, 1.18f, 0.10f, 0.14f);
            s.pillars = doors == 2 ? std::vector<float>{0.7f} : std::vector<float>{0.45f, 0.82f};
            break;
        }
        case Body::Pickup: {
            float L = 5.5f;
            s.len = L, s.wb = 3.5f, s.rearOh = 1.2f, s.wheelR = 0.41f, s.archGap = 0.07f, s.gc = 0.36f, s.beltH = 1.36f;
            // A crew cab takes length from the bed.
            float cabBack = fourDoors ? L - 3.55f : L - 3.05f;
            Vec2 cowl{L - 1.55f, 1.34f}, rf{L - 2.2f, 1.96f}, rr{cabBack + 0.08f, 1.95f};
            float bedH = 1.32f;
            // Eleven knots: the front corner of the bed is an extra point, which pushes the tail
            // to index 8. It is still third from the end.
            s.knots = {{L - 0.08f, 0.46f, 0.05f}, {L, 0.95f, 0.08f},
                       {L - 0.08f, 1.28f, 0.08f}, {cowl.x, cowl.y, 0.05f},
                       {rf.x, rf.y, 0.16f},       {rr.x, rr.y, 0.12f},
                       {cabBack, 1.36f, 0.03f},   {cabBack - 0.06f, bedH, 0.02f},
                       {0.03f, bedH, 0.03f},      {0.0f, 0.80f, 0.06f},
                       {0.10f, 0.48f, 0.05f}};
            glassFrom(1.37f, 1.37f, 0.10f, 0.10f);
            // An empty list leaves the two-door cab with one pane, and DrawBody then uses a fixed
            // door length.
            s.pillars = fourDoors ? std::vector<float>{0.52f} : std::vector<float>{};
            s.bed = true;
            s.bedFront = cabBack - 0.06f;
            s.bedH = bedH;
            // Points above 0.6 m drop by 0.14 and lower ones stay, so the bumpers keep their
            // height while the body gets shallower. The belt, glass and bed heights drop by the
            // same amount, or they would no longer meet the outline.
            if (year < 1985) {
                // Older pickups sat lower, closer to the cars they were built from.
                for (auto& kn : s.knots) kn.y = kn.y > 0.6f ? kn.y - 0.14f : kn.y;
                s.beltH -= 0.14f, s.beltF -= 0.14f, s.beltR -= 0.14f, s.bedH -= 0.14f, s.gc -= 0.06f, s.wheelR = 0.37f;
            }
            break;
        }
        case Body::Van: {
            float L = 4.95f;
            s.len = L, s.wb = 3.0f, s.rearOh = 0.98f, s.wheelR = 0.34f, s.gc = 0.22f, s.beltH = 1.16f;
            Vec2 cowl{L - 0.85f, 1.16f}, rf{L - 1.75f, 1.98f}, rr{0.10f, 1.98f};
            // Nine knots: the back falls almost straight from the roof without a separate deck, so
            // the third knot from the end is the upper rear corner at 1.82.
            s.knots = {{L - 0.08f, 0.30f, 0.05f}, {L, 0.62f, 0.12f},    {L - 0.18f, 1.0f, 0.20f},
                       {cowl.x, cowl.y, 0.10f},   {rf.x, rf.y, 0.30f},  {rr.x, rr.y, 0.12f},
                       {0.0f, 1.82f, 0.08f},      {0.0f, 0.62f, 0.10f}, {0.08f, 0.32f, 0.05f}};
            glassFrom(1.16f, 1.16f, 0.10f, 0.16f);
            s.pillars = {0.2f, 0.5f, 0.76f};
            break;
        }
        case Body::Supercar: {
            float L = 4.55f;
            s.len = L, s.wb = 2.65f, s.rearOh = 1.08f, s.wheelR = 0.36f, s.gc = 0.11f, s.beltH = 0.82f;
            Vec2 cowl{L - 1.35f, 0.86f}, rf{L - 2.15f, 1.14f}, rr{L - 2.95f, 1.12f}, deck{0.45f, 0.99f};
            s.knots = {{L - 0.12f, 0.13f, 0.05f}, {L, 0.38f, 0.12f},     {L - 0.16f, 0.58f, 0.18f},
                       {cowl.x, cowl.y, 0.08f},   {rf.x, rf.y, 0.30f},   {rr.x, rr.y, 0.40f},
                       {deck.x, deck.y, 0.08f},   {0.03f, 0.98f, 0.06f}, {0.0f, 0.62f, 0.12f},
                       {0.08f, 0.20f, 0.05f}};
            glassFrom(0.80f, 0.86f, 0.05f, 0.22f);
            s.winRound = 0.3f;
            break;
        }
        case Body::Roadster: {
            float L = 4.1f;
            s.len = L, s.wb = 2.45f, s.rearOh = 0.82f, s.gc = 0.14f, s.beltH = 0.9f;
            s.roof = Roof::Open;
            s.glass = false;
            float cowlX = L - 1.65f;
            s.knots = {
                {L - 0.10f, 0.20f, 0.06f},     {L, 0.46f, 0.14f},     {L - 0.12f, 0.70f, 0.20f}, {cowlX, 0.86f, 0.04f},
                {cowlX - 0.20f, 0.88f, 0.06f}, {0.75f, 0.92f, 0.30f}, {0.04f, 0.90f, 0.10f},     {0.0f, 0.56f, 0.16f},
                {0.08f, 0.22f, 0.06f}};
            s.screenBase = {cowlX, 0.86f};
            s.screenTop = {cowlX - 0.36f, 1.16f};
            s.headrestX = cowlX - 0.95f;
            s.headrestTop = 1.12f;
            break;
        }
        case Body::Microcar: {
            if (year < 1980) {
                float L = 2.9f;
                s.len = L, s.wb = 1.85f, s.rearOh = 0.5f, s.wheelR = 0.27f, s.gc = 0.18f, s.beltH = 0.85f;
                s.knots = {{L - 0.12f, 0.26f, 0.10f}, {L, 0.55f, 0.35f},    {L - 0.35f, 0.92f, 0.45f},
                           {L - 1.0f, 1.32f, 0.55f},  {0.6f, 1.30f, 0.60f}, {0.0f, 0.72f, 0.40f},
                           {0.10f, 0.26f, 0.10f}};
                // The corners are set by hand because the glass rule expects the cowl at index 3,
                // and in this seven-knot bubble index 3 is already the roof.
                s.winA = {L - 0.62f, 0.86f};
                s.winB = {L - 1.05f, 1.22f};
                s.winC = {0.72f, 1.20f};
                s.winD = {0.42f, 0.86f};
                s.winRound = 0.35f;
                s.pillars = {0.55f};
            } else {
                float L = 2.7f;
                s.len = L, s.wb = 1.87f, s.rearOh = 0.38f, s.wheelR = 0.30f, s.gc = 0.18f, s.beltH = 1.0f;
                Vec2 cowl{L - 0.55f, 1.0f}, rf{L - 1.05f, 1.55f}, rr{0.3f, 1.53f}, deck{0.02f, 1.1f};
                s.knots = {{L - 0.06f, 0.25f, 0.05f}, {L, 0.55f, 0.12f},    {L - 0.08f, 0.82f, 0.20f},
                           {cowl.x, cowl.y, 0.10f},   {rf.x, rf.y, 0.30f},  {rr.x, rr.y, 0.30f},
                           {deck.x, deck.y, 0.20f},   {0.0f, 0.55f, 0.12f}, {0.06f, 0.25f, 0.05f}};
                glassFrom(1.0f, 1.02f, 0.08f, 0.22f);
            }
            break;
        }
    }
    return s;
}

// `step` moves the choice on to the next colour of the list, keeping the draws the same.
Color PickPaint(Rng& rng, int year, Body body, const std::vector<uint32_t>& makerPaints, int makerRank, int step) {
    static const uint32_t vintage[] = {0x7A1C1C, 0x1F3B2D, 0x2B3A55, 0xE8DFC6, 0x8FB8B0, 0xA8C5DA, 0xD9817A,
                                       0x3A2A24, 0xC9B27C, 0x5E6E7A, 0x121212, 0xF0EDE4, 0x6D8F5A, 0xB23A3A};
    static const uint32_t classic[] = {0xC0392B, 0xE67E22, 0xF1C40F, 0x27AE60, 0x1E6B52, 0x2E86C1, 0x1B2A49, 0x7D3C98,
                                       0x6E2C00, 0xB7950B, 0xECECEC, 0x17202A, 0x839192, 0xA93226, 0x0E6655, 0xD35400};
    static const uint32_t modern[] = {0xC8102E, 0x9B111E, 0x1D4E89, 0x0F2C59, 0x3C8DBC, 0xF5F5F5, 0xE6E2D8,
                                      0xB9BEC3, 0x7B8085, 0x3B4045, 0x121416, 0x1F5F46, 0xF28C28, 0xF4C300,
                                      0x5C2D82, 0x6B4226, 0x2E9BA8, 0x8DB600, 0x4A4E69, 0xD94F70};
    static const uint32_t exotic[] = {0xD40000, 0xFFC300, 0xFF6A00, 0x7FCC00, 0x0057B8, 0xF5F5F5,
                                      0x101010, 0x00A3A3, 0x6A0DAD, 0x9E9E9E, 0xE4002B, 0x2C3E50};
    const uint32_t* list;
    int n;
    // A known rank settles the source without a draw. Without one, 85% of cars wear a maker colour
    // and the rest fall through to the era lists, as does a maker with an empty list.
    if (!makerPaints.empty() && (makerRank >= 0 || rng.Chance(0.85f))) {
        // The maker's colours, its most typical first and most often.
        int m = static_cast<int>(makerPaints.size());
        // Without a rank the first colour gets 40% outright plus its share of the rest: with three
        // colours, 0.4 + 0.6 / 3 = 60%. With rank 4, three colours and step 1 the index is 4 % 3 +
        // 1 = 2. The next line wraps the step; step has to be zero or more, as % keeps a negative
        // sign.
        int i = (makerRank >= 0 ? makerRank % m : rng.Chance(0.4f) ? 0 : rng.Below(m)) + step;
        i %= m;
        Color c = Hex(makerPaints[static_cast<size_t>(i)]);
        float v = rng.Range(-0.05f, 0.05f);
        return v > 0 ? Lighten(c, v) : Darken(c, -v);
    }
    if (body == Body::Supercar) {
        list = exotic, n = static_cast<int>(std::size(exotic));
    } else if (year < 1966) {
        list = vintage, n = static_cast<int>(std::size(vintage));
    } else if (year < 1992) {
        list = classic, n = static_cast<int>(std::size(classic));
    } else {
        list = modern, n = static_cast<int>(std::size(modern));
    }
    // Steps go three places at a time: among the 20 modern colours a draw of 10 with step 4 gives
    // (10 + 12) % 20 = 2. Three shares no factor with 14, 16 or 20, so stepping reaches the whole
    // of those lists, while the 12 exotic colours come round again after four steps.
    Color c = Hex(list[(rng.Below(n) + step * 3) % n]);
    // A nudge of hue and shade so two cars of the same paint still differ.
    Color nudge = FromHsv(rng.Unit(), 0.6f, rng.Range(0.3f, 0.9f));
    c = Mix(c, nudge, rng.Range(0.04f, 0.12f));
    float v = rng.Range(-0.08f, 0.08f);
    // The sign picks the function, so the amount passed on is never negative.
    return v > 0 ? Lighten(c, v) : Darken(c, -v);
}

// Works in metres until the very end, when scale and origin are found. The frame takes no part in
// the draws, so the same facts give the same shape and colours at any size, and callers that need
// just the look can pass a default placement.
Layout Plan(const CarFacts& facts, const CarPlacement& where) {
    Rng rng(facts.seed ^ 0xC0FFEEull);
    int year = facts.year > 0 ? facts.year : 2000;
    // These factors run from 0 to 1 and drive the shape below: 1950 or earlier gives old = 1, 1985
    // gives 0.5 and 2020 onwards 0. Power does the same through stance, from 120 hp at 0 to 600 hp
    // at 1, so 360 hp is 0.5.
    float modern = Clamp((static_cast<float>(year) - 1950.0f) / 70.0f, 0, 1);
    float old = 1 - modern;
    float stance = Clamp((static_cast<float>(facts.hp) - 120.0f) / 480.0f, 0, 1);
    Body body = facts.body;

    Layout L;
    Shape& s = L.shape;
    s = Template(body, rng, year, facts.doors);
    MakerStyle maker = StyleOf(facts.maker, year);
    // Tells whether knots 3 to 7 mean cowl, roof, deck and tail, as the moves below assume. A
    // fabric-roofed convertible passes, an open one does not.
    bool tenKnots = s.knots.size() == 10 && s.roof != Roof::Open;
    if (tenKnots && facts.engine == Engine::Rear && body != Body::Microcar && body != Body::Van && body != Body::Suv) {
        // Engine behind the rear axle: a bonnet falling to the nose, a long sloping tail.
        auto& kn = s.knots;
        kn[1].y -= 0.10f, kn[2].y -= 0.12f, kn[2].x -= 0.06f;
        kn[5].x -= 0.25f, kn[5].r *= 1.3f;
        // The floor of 0.12 keeps the deck ahead of the tail knot. A coupe deck goes from 0.62 to
        // 0.27, under the 0.3 that marks a boot, so the slope is neither shifted at random nor
        // flattened by Classicize later.
        kn[6].x = std::max(0.12f, kn[6].x - 0.35f), kn[6].y -= 0.06f;
    } else if (tenKnots && facts.engine == Engine::Mid && body != Body::Supercar) {
        // Engine behind the seats: the cabin moves forward over a short nose.
        auto& kn = s.knots;
        kn[3].x += 0.30f, kn[4].x += 0.30f, kn[5].x += 0.15f;
        kn[1].y -= 0.05f, kn[2].y -= 0.06f;
    } else if (tenKnots && facts.engine == Engine::Front && (body == Body::Coupe || body == Body::Supercar) &&
               facts.hp >= 350) {
        // A big engine up front: a long bonnet, the cabin pushed back.
        auto& kn = s.knots;
        kn[3].x -= 0.22f, kn[4].x -= 0.18f, kn[5].x -= 0.08f;
    }
    if (tenKnots && body == Body::Supercar && facts.hp >= 900) {
        // Hypercars: lower still, a longer tail.
        auto& kn = s.knots;
        kn[4].y -= 0.04f, kn[5].y -= 0.04f, kn[6].x -= 0.12f, kn[7].x -= 0.1f, kn[8].x -= 0.1f;
    }
    if (s.knots.size() == 10) {
        // Proportions of each car: bonnet length, screen rake, roof length, boot.
        auto& kn = s.knots;
        // One shared j moves the cowl and the roof front together, so the bonnet changes length
        // while the windscreen roughly keeps its rake. The second draw on knot 4 then varies the
        // rake a little.
        float j = rng.Range(-1, 1);
        kn[3].x += j * 0.12f;
        kn[4].x += j * 0.08f + rng.Range(-0.06f, 0.06f);
        kn[5].x += rng.Range(-0.12f, 0.12f);
        if (kn[6].x > 0.3f) kn[6].x += rng.Range(-0.1f, 0.1f);
        kn[2].y += rng.Range(-0.04f, 0.04f);
        kn[1].y += rng.Range(-0.04f, 0.04f);
        kn[7].y += rng.Range(-0.04f, 0.04f);
        kn[4].y += rng.Range(-0.03f, 0.03f);
        // Knot 4 has had its own shift by now, so capping knot 5 at it keeps the roof from rising
        // towards the back.
        kn[5].y = std::min(kn[5].y + rng.Range(-0.03f, 0.02f), kn[4].y);
    }
    // Full period shapes up to the late sixties, fading out by the late seventies.
    Classicize(s, body, Clamp((1978.0f - static_cast<float>(year)) / 12.0f, 0, 1));
    Look& k = L.look;
    k.prewar = year < 1940 && body != Body::Microcar;
    if (k.prewar) {
        // Short and tall on big wheels; DrawPrewar builds its own outline.
        s.len = 4.2f, s.wb = 2.85f, s.rearOh = 0.55f, s.wheelR = 0.37f, s.gc = 0.4f;
        // DrawPrewar does not use these knots, but FaceOf still takes its height from the tallest
        // of them.
        for (auto& kn : s.knots) kn.y = std::min(kn.y, 1.8f);
    }
    // Before 1980 power counts at 30% here, so 600 hp gives 0.3 in 1970 and 1 in 1980. The body
    // changes below go on using the unreduced stance.
    k.stance = year >= 1980 ? stance : stance * 0.3f;

    // Older cars: rounder, taller glass, higher off the ground; the nineties had soft shapes too.
    float round =
        0.75f + 1.1f * old * old + 0.35f * std::exp(-std::pow((static_cast<float>(year) - 1996.0f) / 7.0f, 2.0f));
    // round scales the corner radii: about 1.85 for 1950, 1.23 for 1996, where the bell curve
    // peaks, and 0.75 for 2020, before this spread of up to 15%.
    round *= rng.Range(0.85f, 1.15f);
    float lenScale = rng.Range(0.95f, 1.05f);
    float cabin = 1.0f + 0.10f * old + rng.Range(-0.05f, 0.05f) - 0.08f * stance;
    float drop = 0.05f * stance - 0.05f * old + rng.Range(-0.01f, 0.01f);
    // A positive drop lowers the car, so power brings it down and age lifts it. SUVs and pickups
    // come down by 2 cm at most.
    if (body == Body::Suv || body == Body::Pickup) drop = std::min(drop, 0.02f);
    // A copy of the belt before mapping. mapY goes on comparing against it after s.beltH has been
    // replaced further down.
    float belt = s.beltH;
    // Stretches just the part above the belt, so the cabin changes height without thickening the
    // doors, then lowers the result by drop. With belt 0.99, cabin 1.1 and drop -0.05, a roof at
    // 1.45 goes to 0.99 + 0.506 + 0.05 = 1.546.
    auto mapY = [&](float y) {
        float v = y <= belt ? y : belt + (y - belt) * cabin;
        return v - drop;
    };
    auto mapPt = [&](Vec2 p) { return Vec2{p.x * lenScale, mapY(p.y)}; };
    for (auto& kn : s.knots) {
        Vec2 p = mapPt({kn.x, kn.y});
        kn.x = p.x, kn.y = p.y;
        kn.r *= round;
    }
    // Stored points need the same mapping as the knots or they would part from the outline. With
    // glassRule set, ComputeGlass overwrites these four below; the early microcar depends on this
    // line.
    s.winA = mapPt(s.winA), s.winB = mapPt(s.winB), s.winC = mapPt(s.winC), s.winD = mapPt(s.winD);
    s.beltF = mapY(s.beltF), s.beltR = mapY(s.beltR);
    s.screenBase = mapPt(s.screenBase), s.screenTop = mapPt(s.screenTop);
    s.headrestX *= lenScale;
    s.headrestTop = mapY(s.headrestTop);
    s.bedFront *= lenScale;
    s.bedH = mapY(s.bedH);
    s.winRound *= std::sqrt(round) * maker.windowRound;
    s.len *= lenScale, s.wb *= lenScale, s.rearOh *= lenScale;
    s.beltH = mapY(s.beltH);
    // Clearance moves with the body but stops at 7 cm, however far the car is lowered.
    s.gc = std::max(0.07f, s.gc - drop);
    // Comes after the mapping because it reads the mapped knots and belt heights; its insets are
    // already final metres.
    ComputeGlass(s);
    s.wheelR *= 1.0f + 0.07f * stance + 0.05f * old + rng.Range(-0.03f, 0.03f);
    // Power closes the gap between tyre and arch and age opens it: 600 hp in 2020 leaves 60% of
    // the template gap, 120 hp in 1950 gives 160%.
    s.archGap *= 1.0f - 0.4f * stance + 0.6f * old;

    // Colours and options.
    k.paint = PickPaint(rng, year, body, maker.paints, facts.makerRank, facts.sceneShift / kSceneSteps);
    k.popUps = HasPopUpLamps(facts.name, year);
    k.kink = maker.kink && s.glass && body != Body::Van && body != Body::Microcar;
    k.vents = facts.engine == Engine::Rear && body == Body::Coupe;
    // Gills are the mark of the fast versions.
    k.sideVent = maker.vent == MakerStyle::Vent::Gill && facts.hp < 300 ? MakerStyle::Vent::None : maker.vent;
    if (body == Body::Microcar || body == Body::Van) k.sideVent = MakerStyle::Vent::None;
    k.chrome = year < 1976;
    k.whitewall = year >= 1935 && year <= 1968 && rng.Chance(facts.country == "US" ? 0.9f : 0.5f);
    k.fins = facts.country == "US" && year >= 1955 && year <= 1963 &&
             (body == Body::Sedan || body == Body::Coupe || body == Body::Convertible || body == Body::Wagon);
    // The && and || stop early, so the number of draws here depends on year and body. Reordering
    // the terms would change later choices for the same seed.
    k.twoTone = (year >= 1950 && year < 1962 && rng.Chance(0.45f)) || (body == Body::Microcar && rng.Chance(0.35f)) ||
                (year >= 2005 && rng.Chance(0.12f));
    if (k.twoTone) {
        k.paint2 =
            year < 1970 ? Hex(rng.Chance(0.6f) ? 0xF1EDE2 : 0x1B1B1B) : Hex(rng.Chance(0.5f) ? 0x151515 : 0xF2F2F2);
        // A second colour too close in brightness would hardly show, so it gives way to near-black
        // on pale paint and near-white on dark. Paint at 0.90 with paint2 at 0.93 gets the dark
        // one.
        if (std::fabs(Luma(k.paint2) - Luma(k.paint)) < 0.2f)
            k.paint2 = Luma(k.paint) > 0.5f ? Hex(0x161616) : Hex(0xF0F0F0);
    }
    // A muscle car that misses the first draw still gets the second, so its chance is 0.55 + 0.45
    // * 0.05, about 57%, against 5% for other bodies.
    k.stripe = (body == Body::Muscle && rng.Chance(0.55f)) || rng.Chance(0.05f);
    k.stripeColor = Luma(k.paint) > 0.55f ? Hex(0x111111) : Hex(0xF4F4F4);
    k.trim = k.chrome ? Hex(0xD9DEE3) : Hex(0x16181B);
    k.roundLamps = year < 1972 || (body == Body::Microcar && year < 1990);

    // Wheels follow the era, then the power.
    if (year < 1955) {
        k.wheelStyle = rng.Chance(0.5f) ? 5 : 4;
    } else if (year < 1975) {
        // Repeated entries are weights: style 4 comes up two times in five here, and in the list
        // for 1995 onwards styles 0 and 6 each have two chances in seven.
        int opts[] = {4, 4, 5, 3, 7};
        k.wheelStyle = opts[rng.Below(5)];
    } else if (year < 1995) {
        int opts[] = {3, 7, 2, 1, 0};
        k.wheelStyle = opts[rng.Below(5)];
    } else {
        int opts[] = {0, 1, 2, 3, 6, 0, 6};
        k.wheelStyle = opts[rng.Below(7)];
    }
    // Most of a maker's cars wear its typical wheels.
    if (maker.wheel >= 0 && year >= 1955 && rng.Chance(0.75f)) k.wheelStyle = maker.wheel;
    static const uint32_t rims[] = {0xC9CED3, 0xC9CED3, 0x55595E, 0x1E2022, 0xC8A24A, 0x8A6A45, 0xE6E6E6};
    k.rim = Hex(rims[year < 1975 ? 0 : rng.Below(static_cast<int>(std::size(rims)))]);
    if (k.wheelStyle == 5 || k.wheelStyle == 4) k.rim = Hex(0xD5D9DD);
    k.caliper = year >= 1990 && facts.hp >= 250;
    static const uint32_t calipers[] = {0xD0021B, 0xF5C400, 0x1D4E89, 0x7FBA00, 0x222222, 0xF26B1D};
    // Drawn even when no caliper will show, so the caliper condition itself does not shift the
    // choices after it.
    k.caliperColor = Hex(calipers[rng.Below(static_cast<int>(std::size(calipers)))]);

    bool sporty = body == Body::Coupe || body == Body::Sedan || body == Body::Hatchback || body == Body::Muscle ||
                  body == Body::Supercar;
    k.lip = sporty && year >= 1970 && facts.hp >= 220 && rng.Chance(0.6f);
    // From 420 hp the chance is 55%, from 280 to 419 it is 15%, and below that no draw is made.
    k.wing = sporty && year >= 1972 && (facts.hp >= 420 ? rng.Chance(0.55f) : facts.hp >= 280 && rng.Chance(0.15f));
    if (k.wing) k.lip = false;
    k.intake = (body == Body::Supercar && year >= 1970 && facts.engine != Engine::Front) ||
               (facts.engine == Engine::Mid && year >= 1970 && body != Body::Microcar);
    // A second try for hypercars, made after the lip was cleared. A lip may stay set beside this
    // wing, but DrawBody tests the wing first and draws just that.
    if (body == Body::Supercar && facts.hp >= 900) k.wing = k.wing || rng.Chance(0.7f);
    k.scoop = body == Body::Muscle && rng.Chance(0.6f);
    k.rails = body == Body::Suv || (body == Body::Wagon && rng.Chance(0.5f));
    k.cladding = body == Body::Suv && year >= 1985 && rng.Chance(0.7f);
    k.skirts = sporty && year >= 1985 && facts.hp >= 300;
    k.fabric = Hex(rng.Chance(0.6f) ? 0x1A1A1C : 0x8A7A62);
    static const uint32_t leathers[] = {0x2A2624, 0x7A4A2A, 0xB8A58A, 0x8E1F1F, 0x3B3F45};
    k.interior = Hex(leathers[rng.Below(static_cast<int>(std::size(leathers)))]);

    if (k.scoop) {
        // A bulge on the bonnet shows up in the outline.
        auto& kn = s.knots;
        // These are copies because the insert below moves the elements and may reallocate the
        // vector. The new knots lie 35% and 65% of the way from bonnet edge to cowl, 5 cm above
        // the straight line.
        Knot hood = kn[2], cowl = kn[3];
        Knot a{hood.x + (cowl.x - hood.x) * 0.35f, hood.y + (cowl.y - hood.y) * 0.35f + 0.05f, 0.03f};
        Knot b{hood.x + (cowl.x - hood.x) * 0.65f, hood.y + (cowl.y - hood.y) * 0.65f + 0.05f, 0.03f};
        // From here on the cowl of these cars is knot 5, so this has to stay behind ComputeGlass,
        // which expects it at index 3. The tail is counted from the end and is not affected.
        kn.insert(kn.begin() + 3, {a, b});
    }
    if (k.fins) {
        // The tail knot is the third from the end in every template with a boot.
        Knot& tail = s.knots[s.knots.size() - 3];
        tail.y += 0.13f;
        tail.x -= 0.02f;
        // Set after the radii were scaled, so the fin stays sharp whatever the roundness of its
        // era.
        tail.r = 0.02f;
    }

    // Scale to the frame.
    float height = 0;
    // An open car's knots stop at the door line, so the top of its windscreen has to count as
    // well. The pre-war car draws its own roof at 1.80, which the fixed 1.85 covers.
    for (const auto& kn : s.knots) height = std::max(height, kn.y);
    if (k.prewar) height = 1.85f;
    if (s.roof == Roof::Open) height = std::max(height, s.screenTop.y);
    // The tightest of the three limits wins. A sedan 4.8 m long and 1.45 m tall, given 900 by 200
    // pixels and a cap of 150, gets min(187.5, 137.9, 150) = 137.9 pixels per metre. The next line
    // then centres that length on cx.
    L.s = std::min({where.maxLength / s.len, where.maxHeight / height, where.maxPixelsPerMeter});
    L.ox = where.cx - s.len * L.s * 0.5f;
    L.gy = where.groundY;
    return L;
}

// ---- Drawing -----------------------------------------------------------------------------

std::vector<Vec2> ArchPoints(const Layout& L, float axleX, float sillY, bool reverse = false) {
    // Traces the arch as an arc around the wheel centre, from the sill behind the wheel over the
    // top to the sill in front. Canvas y grows downwards, so angles from pi to 2 pi are the upper
    // half, and a0 extends both ends down to the sill.
    const Shape& s = L.shape;
    float R = (s.wheelR + s.archGap) * L.s;
    Vec2 c = L.P(axleX, s.wheelR);
    // The sine of the angle at which the arch meets the sill. With wheel radius 0.38, gap 0.06 and
    // sill 0.27 it is 0.11 / 0.44 = 0.25, so a0 is about 14.5 degrees. A sill above the wheel
    // centre makes it negative and the arc shorter. The limits keep asin in its domain and the two
    // ends apart.
    float off = Clamp((s.wheelR - sillY) / (s.wheelR + s.archGap), -0.95f, 0.95f);
    float a0 = std::asin(off);
    auto pts = ArcPoints(c.x, c.y, R, R, kPi - a0, 2 * kPi + a0);
    if (reverse) std::reverse(pts.begin(), pts.end());
    return pts;
}

// Builds the closed outline in pixels from the rounded knots and the two arches. DrawBody uses it
// for the fill, the clip mask and the dark rim, so all three share one edge.
std::vector<Vec2> Outline(const Layout& L) {
    const Shape& s = L.shape;
    std::vector<Vec2> pts;
    std::vector<float> radii;
    for (const auto& kn : s.knots) {
        pts.push_back(L.P(kn.x, kn.y));
        radii.push_back(kn.r * L.s);
    }
    auto rounded = RoundCorners(pts, radii, false);
    // Close along the sill, cutting out the wheel arches, from the rear bumper forwards.
    auto rear = ArchPoints(L, s.rearOh, s.gc);
    auto front = ArchPoints(L, L.frontAxle(), s.gc);
    // The knots end at the rear bumper and both arches run from rear to front, so the rear arch
    // goes in first; the other order would make the sill line cross itself. Closing the shape
    // joins the front arch to the first knot.
    rounded.insert(rounded.end(), rear.begin(), rear.end());
    rounded.insert(rounded.end(), front.begin(), front.end());
    return rounded;
}

// Shades the body by height as if it were curved: light at the roof, brightest just under the
// belt, then darker down to the sill. Two colours painted with the same top get their bands at the
// same heights.
Paint BodyPaint(const Layout& L, Color base, float top) {
    const Shape& s = L.shape;
    float y0 = L.P(0, top).y, y1 = L.P(0, std::max(0.0f, s.gc - 0.02f)).y;
    // Turns a height in metres into a position between top (0) and sill (1). With top 1.33,
    // clearance 0.15 and belt 0.95, the highlight at 0.935 lands on 0.395 / 1.2 = 0.33. top has to
    // lie above the sill, or the divisor is zero or has the wrong sign.
    auto at = [&](float hm) { return Clamp((L.P(0, hm).y - y0) / (y1 - y0), 0, 1); };
    float belt = s.beltH;
    float mid = (belt + s.gc) * 0.5f;
    bool dark = Luma(base) < 0.2f;
    float hi = dark ? 0.22f : 0.35f;
    return Paint::Linear(L.P(0, top), L.P(0, s.gc - 0.02f),
                         {{0.0f, Lighten(base, 0.16f)},
                          {at(belt + 0.03f), Lighten(base, 0.03f)},
                          {at(belt - 0.015f), Lighten(base, hi)},
                          {at(belt - 0.10f), Lighten(base, 0.06f)},
                          {at(mid + 0.02f), base},
                          {at(mid - 0.01f), Darken(base, 0.14f)},
                          {at(s.gc + 0.12f), Darken(base, 0.30f)},
                          {1.0f, Darken(base, 0.55f)}});
}

// Paints from back to front: tyre, barrel, brake, the face in the chosen style, then lip and cap.
// The centre sits one wheel radius above the ground, so the tyre touches the ground line. Parts
// inside the rim are sized as fractions of rr and so grow with it.
void DrawWheel(Canvas& c, const Layout& L, float axleX) {
    const Shape& s = L.shape;
    const Look& k = L.look;
    Vec2 ctr = L.P(axleX, s.wheelR);
    float R = s.wheelR * L.s;
    float rimFrac = k.prewar ? 0.62f : (k.wheelStyle == 4 || k.wheelStyle == 5) ? 0.56f : 0.64f;
    // Power makes the rim larger and the tyre thinner, from 0.64 up to 0.76 of the wheel. Hubcaps,
    // wire wheels and pre-war cars keep their fixed share.
    if (!k.prewar && k.wheelStyle != 4 && k.wheelStyle != 5) rimFrac += 0.12f * k.stance;
    float rr = R * rimFrac;

    // Tyre with a little sheen on the sidewall.
    c.Fill(
        Path().Circle(ctr.x, ctr.y, R),
        Paint::Radial(
            ctr, R, {{0.0f, Hex(0x2A2B2D)}, {rimFrac, Hex(0x1C1D1F)}, {0.93f, Hex(0x26272A)}, {1.0f, Hex(0x111213)}}));
    c.Fill(Path().Ring(ctr.x, ctr.y, R * 0.96f, R * 0.94f), Hex(0x333538), 0.6f);
    if (k.whitewall) {
        // The white covers 12% to 62% of the sidewall, measured from the rim. With R = 60 and rr =
        // 33.6 the sidewall is 26.4 wide and the band runs from about 36.8 to 50.0.
        c.Fill(Path().Ring(ctr.x, ctr.y, rr + (R - rr) * 0.62f, rr + (R - rr) * 0.12f), Hex(0xF2F0EA));
    }
    // Barrel and brake.
    c.Fill(Path().Circle(ctr.x, ctr.y, rr), Paint::Radial(ctr, rr, {{0.0f, Hex(0x3A3C40)}, {1.0f, Hex(0x0E0F10)}}));
    if (k.caliper || k.wheelStyle <= 3 || k.wheelStyle == 6 || (k.wheelStyle >= 8 && k.wheelStyle <= 10)) {
        c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.78f),
               Paint::Radial(ctr, rr * 0.78f, {{0.2f, Hex(0x6A6E73)}, {1.0f, Hex(0x8C9096)}}));
        c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.30f), Hex(0x4A4D52));
    }
    if (k.caliper) {
        Path cal;
        // The outer arc runs one way and the inner one back, so joined they form a closed band
        // instead of a crossed one. Negative angles lie above the centre, which puts the caliper
        // at the top, leaning towards the tail.
        std::vector<Vec2> arc = ArcPoints(ctr.x, ctr.y, rr * 0.82f, rr * 0.82f, -kPi * 0.78f, -kPi * 0.42f, 12);
        auto inner = ArcPoints(ctr.x, ctr.y, rr * 0.50f, rr * 0.50f, -kPi * 0.42f, -kPi * 0.78f, 12);
        arc.insert(arc.end(), inner.begin(), inner.end());
        cal.Polygon(RoundCorners(arc, std::vector<float>(arc.size(), 0.0f)));
        c.Fill(cal, k.caliperColor);
    }

    Color rim = k.rim;
    Paint metal = Paint::Linear(
        {ctr.x - rr, ctr.y - rr}, {ctr.x + rr, ctr.y + rr},
        {{0.0f, Lighten(rim, 0.45f)}, {0.45f, rim}, {0.55f, Darken(rim, 0.15f)}, {1.0f, Lighten(rim, 0.15f)}});
    // Gives n tapered bars from radius rIn to rOut, with a width of their own at either end. nrm
    // is the spoke direction turned by 90 degrees, so half a width to both sides keeps the bar
    // centred. A phase of -pi/2 points the first one straight up.
    auto spokes = [&](int n, float wIn, float wOut, float rIn, float rOut, float phase) {
        Path p;
        for (int i = 0; i < n; ++i) {
            float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            Vec2 d{std::cos(a), std::sin(a)}, nrm{-d.y, d.x};
            Vec2 a0 = ctr + d * rIn + nrm * (wIn * 0.5f), a1 = ctr + d * rIn - nrm * (wIn * 0.5f);
            Vec2 b0 = ctr + d * rOut + nrm * (wOut * 0.5f), b1 = ctr + d * rOut - nrm * (wOut * 0.5f);
            p.Polygon({a0, b0, b1, a1});
        }
        return p;
    };
    // A dish of metal pierced by a ring of n round holes.
    auto holedDish = [&](int n, float ringR, float holeR, Color hole) {
        c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.95f), metal);
        Path holes;
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            holes.Circle(ctr.x + std::cos(a) * rr * ringR, ctr.y + std::sin(a) * rr * ringR, rr * holeR);
        }
        c.Fill(holes, hole);
    };
    switch (k.wheelStyle) {
        case 0:  // five wide spokes
            c.Fill(spokes(5, rr * 0.30f, rr * 0.42f, rr * 0.2f, rr * 0.96f, -kPi * 0.5f), metal);
            break;
        case 1:  // ten thin spokes
            c.Fill(spokes(10, rr * 0.10f, rr * 0.16f, rr * 0.2f, rr * 0.96f, 0.1f), metal);
            break;
        // Twelve starting points send out two lines each, twisted by 0.35 radians either way, so
        // the lines of neighbours cross.
        case 2: {  // cross-laced mesh
            Path p;
            for (int i = 0; i < 12; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 12.0f;
                for (float tw : {-0.35f, 0.35f}) {
                    Vec2 from = ctr + Vec2{std::cos(a), std::sin(a)} * (rr * 0.28f);
                    Vec2 to = ctr + Vec2{std::cos(a + tw), std::sin(a + tw)} * (rr * 0.95f);
                    p.Line(from.x, from.y, to.x, to.y, rr * 0.06f);
                }
            }
            c.Fill(p, metal);
            break;
        }
        case 3:  // turbine dish with round holes
            holedDish(8, 0.62f, 0.17f, Hex(0x222326));
            break;
        case 4: {  // steel wheel with a domed hubcap
            c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.97f),
                   Paint::Radial(ctr, rr, {{0.0f, Hex(0xF4F6F8)}, {0.7f, Hex(0xB9BEC4)}, {1.0f, Hex(0x7C8187)}}));
            c.Fill(Path().Ring(ctr.x, ctr.y, rr * 0.75f, rr * 0.70f), Hex(0x8E9399), 0.8f);
            break;
        }
        // The wires all lean 0.5 radians the same way and start at 0.22, just inside the 0.24 hub
        // painted after them, which hides their inner ends. A width of at least one pixel keeps
        // them visible on small wheels.
        case 5: {  // wire wheel
            Path p;
            for (int i = 0; i < 32; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 32.0f;
                Vec2 from = ctr + Vec2{std::cos(a), std::sin(a)} * (rr * 0.22f);
                Vec2 to = ctr + Vec2{std::cos(a + 0.5f), std::sin(a + 0.5f)} * (rr * 0.95f);
                p.Line(from.x, from.y, to.x, to.y, std::max(1.0f, rr * 0.025f));
            }
            c.Fill(p, Hex(0xD8DCE0));
            c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.24f), metal);
            break;
        }
        case 6: {  // split six-spoke
            c.Fill(spokes(12, rr * 0.12f, rr * 0.14f, rr * 0.22f, rr * 0.96f, 0.0f), metal);
            // The twelve long spokes stand 30 degrees apart. A phase of 0.26 radians is about 15
            // degrees, half that gap, so these six short ones fill every second gap and tie the
            // long ones into pairs near the hub.
            c.Fill(spokes(6, rr * 0.18f, rr * 0.05f, rr * 0.2f, rr * 0.55f, 0.26f), metal);
            break;
        }
        // Styles 8 to 11 are not in the era lists in Plan and arrive through maker.wheel.
        case 8: {  // five broad petals, dark between them
            c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.95f), Hex(0x1C1D20));
            Path petals;
            for (int i = 0; i < 5; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 5.0f - kPi * 0.5f;
                std::vector<Vec2> leaf;
                // Walks out along one side of the petal and back along the other, so the points
                // form a closed leaf. The half-angle 0.9 * w is 0.09 radians at both ends and
                // about 0.40, or 23 degrees, in the middle. With petals 72 degrees apart, dark
                // gaps of some 27 degrees remain.
                for (int j = 0; j <= 8; ++j) {
                    float t = static_cast<float>(j) / 8.0f, w = 0.34f * std::sin(t * kPi) + 0.1f;
                    float r = rr * (0.2f + 0.75f * t);
                    leaf.push_back(ctr + Vec2{std::cos(a + w * 0.9f), std::sin(a + w * 0.9f)} * r);
                }
                for (int j = 8; j >= 0; --j) {
                    float t = static_cast<float>(j) / 8.0f, w = 0.34f * std::sin(t * kPi) + 0.1f;
                    float r = rr * (0.2f + 0.75f * t);
                    leaf.push_back(ctr + Vec2{std::cos(a - w * 0.9f), std::sin(a - w * 0.9f)} * r);
                }
                petals.Polygon(leaf);
            }
            c.Fill(petals, metal);
            break;
        }
        case 9: {  // a five-pointed star of slim spokes
            Path star;
            for (int i = 0; i < 5; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 5.0f - kPi * 0.5f;
                Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
                star.Polygon({ctr + n * (rr * 0.16f), ctr + d * (rr * 0.96f) + n * (rr * 0.05f),
                              ctr + d * (rr * 0.96f) - n * (rr * 0.05f), ctr - n * (rr * 0.16f)});
            }
            c.Fill(star, metal);
            break;
        }
        case 10: {  // five Y spokes
            Path y;
            for (int i = 0; i < 5; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 5.0f - kPi * 0.5f;
                Vec2 d{std::cos(a), std::sin(a)};
                // The stem ends at 55% of the radius, and its two arms reach the rim 0.32 radians,
                // about 18 degrees, to either side.
                Vec2 fork = ctr + d * (rr * 0.55f);
                y.Line(ctr.x, ctr.y, fork.x, fork.y, rr * 0.16f);
                for (float t : {-0.32f, 0.32f}) {
                    Vec2 tip = ctr + Vec2{std::cos(a + t), std::sin(a + t)} * (rr * 0.94f);
                    y.Line(fork.x, fork.y, tip.x, tip.y, rr * 0.09f);
                }
            }
            c.Fill(y, metal);
            break;
        }
        case 11:  // a flat disc with a ring of fifteen holes
            holedDish(15, 0.68f, 0.09f, Hex(0x202124));
            break;
        // Style 7 from the era lists lands here, as does a number without a case of its own.
        default: {  // slotted mag
            c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.95f), metal);
            Path slots;
            for (int i = 0; i < 5; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 5.0f - kPi * 0.5f;
                Vec2 d{std::cos(a), std::sin(a)};
                Vec2 p0 = ctr + d * (rr * 0.42f), p1 = ctr + d * (rr * 0.74f);
                slots.Line(p0.x, p0.y, p1.x, p1.y, rr * 0.2f);
            }
            c.Fill(slots, Hex(0x1E1F22));
            break;
        }
    }
    // Rim lip and centre cap.
    c.Fill(Path().Ring(ctr.x, ctr.y, rr, rr * 0.93f), Lighten(rim, 0.3f));
    // Lip and cap come last: the lip hides the outer ends of the spokes, which stop between 0.94
    // and 0.97 of rr. The highlight sits up and to the left of the centre, which makes the cap
    // look domed.
    c.Fill(Path().Circle(ctr.x, ctr.y, rr * 0.16f),
           Paint::Radial({ctr.x - rr * 0.05f, ctr.y - rr * 0.05f}, rr * 0.16f,
                         {{0.0f, Lighten(rim, 0.5f)}, {1.0f, Darken(rim, 0.3f)}}));
}

// The pre-war car: upright radiator, separate wings and a running board.
void DrawPrewar(Canvas& c, const Layout& L) {
    // Takes axles, length, wheel radius and colours from the plan, but not its knots or glass. The
    // heights are fixed here, and Plan allows 1.85 m for them, so a taller roofH would need a
    // change there too.
    const Shape& s = L.shape;
    const Look& k = L.look;
    float rx = s.rearOh, fx = L.frontAxle(), R = s.wheelR;
    Color body = k.paint, wing = Luma(k.paint) > 0.35f ? Hex(0x141414) : Darken(k.paint, 0.25f);
    auto P = [&](float x, float y) { return L.P(x, y); };
    float len = s.len;
    // Body tub: bonnet, a tall cabin towards the back and a boot falling away behind it.
    float cab0 = 0.35f, cab1 = fx - 0.85f;
    float hoodH = 1.16f, roofH = 1.80f;
    Path tub;
    std::vector<Vec2> pts = {
        P(len - 0.33f, 0.58f),  P(len - 0.30f, hoodH + 0.02f), P(cab1, hoodH + 0.06f), P(cab1 - 0.12f, roofH),
        P(cab0 + 0.25f, roofH), P(cab0, hoodH + 0.25f),        P(0.02f, 0.95f),        P(0.05f, 0.58f)};
    std::vector<float> rad = {0.02f, 0.04f, 0.04f, 0.10f, 0.28f, 0.20f, 0.25f, 0.05f};
    for (auto& r : rad) r *= L.s;
    tub.Polygon(RoundCorners(pts, rad));
    c.Fill(tub, BodyPaint(L, body, roofH));
    // Two side windows and the belt moulding.
    float wTop = roofH - 0.10f, wBot = hoodH + 0.12f;
    // The cabin is tied to the front axle: with fx at 3.40, cab1 is 2.55 and the post between the
    // windows stands at 0.35 + 2.20 * 0.52 = 1.49.
    float split = cab0 + (cab1 - cab0) * 0.52f;
    Path win;
    win.Polygon(
        RoundCorners({P(cab1 - 0.18f, wBot), P(cab1 - 0.24f, wTop), P(split + 0.04f, wTop), P(split + 0.04f, wBot)},
                     std::vector<float>(4, 0.04f * L.s)));
    win.Polygon(
        RoundCorners({P(split - 0.04f, wBot), P(split - 0.04f, wTop), P(cab0 + 0.30f, wTop), P(cab0 + 0.12f, wBot)},
                     {0.04f * L.s, 0.04f * L.s, 0.18f * L.s, 0.04f * L.s}));
    c.Fill(win, Paint::Linear(P(0, wTop), P(0, wBot), {{0.0f, Hex(0x46525E)}, {1.0f, Hex(0x151A20)}}));
    c.Fill(Path().Line(P(cab0 + 0.1f, wBot - 0.05f).x, P(0, wBot - 0.05f).y, P(len - 0.35f, 0).x, P(0, hoodH - 0.03f).y,
                       0.02f * L.s),
           Hex(0xC8CDD2), 0.8f);
    // Louvres along the bonnet.
    Path louvres;
    for (int i = 0; i < 6; ++i) {
        float x = cab1 + 0.25f + 0.11f * static_cast<float>(i);
        louvres.Line(P(x, hoodH - 0.12f).x, P(x, hoodH - 0.12f).y, P(x, hoodH - 0.32f).x, P(x, hoodH - 0.32f).y,
                     0.02f * L.s);
    }
    c.Fill(louvres, Darken(body, 0.5f), 0.7f);
    // Radiator shell.
    c.Fill(Path().RoundRect(P(len - 0.36f, 1.28f).x, P(0, 1.28f).y, 0.10f * L.s, 0.70f * L.s, 0.03f * L.s),
           Hex(0xCBD0D5));
    // The wheels go on before the mudguards, which have to cover their tops.
    DrawWheel(c, L, rx);
    DrawWheel(c, L, fx);
    // Mudguards crowning both wheels and the running board between them.
    Path w;
    // Outlines a mudguard as one loop: front tip, outer arc over the wheel from front to back,
    // tail, then the inner arc back to the front. crown sets how high it stands over the tyre,
    // reachBack how far its tail sweeps behind.
    auto guard = [&](float ax, float reachFront, float reachBack, float crown) {
        Vec2 ctr = P(ax, R);
        float ri = (R + 0.02f) * L.s, ro = (R + crown) * L.s;
        std::vector<Vec2> g;
        g.push_back(P(ax + R + reachFront, R - 0.04f));
        auto outer = ArcPoints(ctr.x, ctr.y, ro, ro, kPi * 1.97f, kPi * 1.12f);
        g.insert(g.end(), outer.begin(), outer.end());
        g.push_back(P(ax - R - reachBack, 0.50f));
        g.push_back(P(ax - R - reachBack, 0.42f));
        auto inner = ArcPoints(ctr.x, ctr.y, ri, ri, kPi * 1.05f, kPi * 1.99f);
        g.insert(g.end(), inner.begin(), inner.end());
        std::vector<float> gr(g.size(), 0.0f);
        gr[0] = 0.04f * L.s;
        // Point 0 is the front tip and the outer arc takes 1 to outer.size(), so this is the first
        // point of the tail, where the arc bends into the sweep. A point added earlier in the loop
        // would move the rounding to the wrong corner.
        gr[outer.size() + 1] = 0.25f * L.s;
        w.Polygon(RoundCorners(g, gr));
    };
    guard(fx, 0.12f, 0.55f, 0.16f);
    guard(rx, 0.05f, 0.0f, 0.14f);
    // The board stops 0.5 behind the front tyre while the front guard's tail reaches 0.55, so they
    // overlap by 5 cm and show no gap. Sharing one path gives them one gradient.
    float boardX0 = rx + R, boardX1 = fx - R - 0.5f;
    w.Rect(P(boardX0, 0).x, P(0, 0.47f).y, (boardX1 - boardX0) * L.s, 0.06f * L.s);
    c.Fill(w, Paint::Linear(P(0, 2 * R + 0.16f), P(0, 0.42f),
                            {{0.0f, Lighten(wing, 0.3f)}, {0.5f, wing}, {1.0f, Darken(wing, 0.3f)}}));
    // Headlamp on its bar.
    Vec2 lamp = P(len - 0.22f, 1.02f);
    c.Fill(Path().Line(lamp.x, lamp.y, P(len - 0.3f, 0.75f).x, P(len - 0.3f, 0.75f).y, 0.03f * L.s), Hex(0xBFC4C9));
    c.Fill(Path().Circle(lamp.x, lamp.y, 0.11f * L.s), Hex(0xC9CED3));
    c.Fill(Path().Circle(lamp.x + 0.02f * L.s, lamp.y, 0.08f * L.s), Hex(0xFFF6D5));
}

// Paints a car from its knots, starting with the wheel wells and ending with the wheels. Details
// on the panels are clipped to bodyMask, while parts that stand out from the body, such as
// bumpers, mirror and wing, are filled without it. With wheels false the arches show just the dark
// wells.
void DrawBody(Canvas& c, const Layout& L, bool wheels) {
    const Shape& s = L.shape;
    const Look& k = L.look;
    auto P = [&](float x, float y) { return L.P(x, y); };
    float top = 0;
    for (const auto& kn : s.knots) top = std::max(top, kn.y);

    // Wheel wells first: the body's arches frame them.
    for (float ax : {s.rearOh, L.frontAxle()}) {
        auto arch = ArchPoints(L, ax, s.gc);
        Vec2 ctr = L.P(ax, s.wheelR);
        c.Fill(Path().Polygon(arch),
               Paint::Radial(ctr, (s.wheelR + s.archGap) * L.s,
                             {{0.0f, Hex(0x050505)}, {0.85f, Hex(0x0C0C0D)}, {1.0f, Hex(0x1C1C1E)}}));
    }

    Path bodyPath;
    bodyPath.Polygon(Outline(L));
    // Lets later shapes run well past the body, as the wide rectangles below do, and still end at
    // its edge.
    Mask bodyMask = c.MakeMask(bodyPath);
    c.Fill(bodyPath, BodyPaint(L, k.paint, top));

    // The horizon in the paint: a crisp, slightly darker lower half, as on a polished car.
    {
        float hy = s.gc + (s.beltH - s.gc) * 0.42f;
        Path lower;
        Vec2 a = P(-0.5f, hy + 0.02f), b = P(s.len + 0.5f, hy - 0.03f);
        lower.Polygon({a, b, {b.x, L.gy + 10}, {a.x, L.gy + 10}});
        c.Fill(lower, Darken(k.paint, 0.12f), 0.55f, &bodyMask);
    }
    if (k.twoTone) {
        Path upper;
        // Covers everything above the belt, roof and window area alike, so it has to come before
        // the glass.
        upper.Rect(L.ox - 50, 0, s.len * L.s + 100, P(0, s.beltH + 0.01f).y);
        c.Fill(upper, BodyPaint(L, k.paint2, top), 1.0f, &bodyMask);
    }
    if (k.cladding) {
        Path low;
        low.Rect(L.ox - 50, P(0, s.gc + 0.16f).y, s.len * L.s + 100, 400);
        c.Fill(low, Hex(0x202225), 1.0f, &bodyMask);
        Path flares;
        for (float ax : {s.rearOh, L.frontAxle()}) {
            // The stroke is centred on the arch edge and the mask removes the half over the wheel
            // well, so 4 of its 8 cm show.
            flares.Stroke(ArchPoints(L, ax, s.gc), 0.08f * L.s);
        }
        c.Fill(flares, Hex(0x1E2023), 1.0f, &bodyMask);
    }
    if (k.stripe) {
        Path band;
        float y0 = s.gc + (s.beltH - s.gc) * 0.55f;
        band.Polygon({P(0.2f, y0 + 0.07f), P(s.len - 0.3f, y0 + 0.10f), P(s.len - 0.3f, y0 + 0.04f), P(0.2f, y0)});
        c.Fill(band, k.stripeColor, 0.92f, &bodyMask);
    }
    if (k.chrome && !k.cladding) {
        Path strip;
        float y0 = s.gc + (s.beltH - s.gc) * 0.5f;
        strip.Line(P(0.15f, y0).x, P(0.15f, y0).y, P(s.len - 0.35f, y0 + 0.02f).x, P(s.len - 0.35f, y0 + 0.02f).y,
                   0.025f * L.s);
        c.Fill(strip, Hex(0xE4E8EC), 0.9f, &bodyMask);
    }

    // Glass.
    if (s.glass) {
        // The corners go front belt, front roof, rear roof, rear belt. radii needs one entry per
        // corner in the same order, which is why the kink, making five corners of four, replaces
        // both lists.
        std::vector<Vec2> win = {L.P(s.winA), L.P(s.winB), L.P(s.winC), L.P(s.winD)};
        float r = s.winRound * L.s;
        std::vector<float> radii = {0.02f * L.s, r, r * 1.2f, 0.02f * L.s};
        if (k.kink) {
            // The rear edge drops, then kicks forward along the belt.
            Vec2 k1 = Lerp(win[2], win[3], 0.62f);
            Vec2 d = {win[3].x + 0.20f * L.s, win[3].y};
            win = {win[0], win[1], win[2], k1, d};
            radii = {0.02f * L.s, r, r * 0.8f, 0.05f * L.s, 0.02f * L.s};
        }
        auto glassPts = RoundCorners(win, radii);
        Path glass;
        glass.Polygon(glassPts);
        if (s.roof == Roof::Fabric) {
            Path hood;
            // The fabric fills the area above the belt first and the glass is painted over it,
            // leaving fabric around the window.
            hood.Rect(L.ox - 50, 0, s.len * L.s + 100, P(0, s.beltH + 0.02f).y);
            c.Fill(hood, Paint::Linear(P(0, top), P(0, s.beltH), {{0.0f, Lighten(k.fabric, 0.12f)}, {1.0f, k.fabric}}),
                   1.0f, &bodyMask);
        }
        // Limits the reflection and the pillars to glass that also lies on the body, so both can
        // overshoot the window.
        Mask glassMask = c.MakeMask(glass);
        glassMask.Multiply(bodyMask);
        Paint glassPaint = Paint::Linear(L.P(s.winB), L.P(0, s.beltH),
                                         {{0.0f, Hex(0x4A5A6A)}, {0.45f, Hex(0x26313C)}, {1.0f, Hex(0x10151A)}});
        c.Fill(glass, glassPaint, 1.0f, &bodyMask);
        // A diagonal reflection of the sky.
        Vec2 wa = L.P(s.winA), wb = L.P(s.winB);
        // Negative, since the rear corner lies to the left, so positive fractions of it move
        // towards the tail.
        float span = L.P(s.winD).x - wa.x;
        Path refl;
        refl.Polygon({{wb.x + span * 0.15f, wb.y - 20},
                      {wb.x + span * 0.45f, wb.y - 20},
                      {wa.x + span * 0.25f, wa.y + 20},
                      {wa.x - span * 0.05f, wa.y + 20}});
        c.Fill(refl, Hex(0xBFD4E6), 0.16f, &glassMask);
        // Pillars between the panes.
        Path pil;
        float pw = 0.075f * L.s;
        for (float f : s.pillars) {
            if (k.kink && f > 0.7f) continue;  // the kink is the pillar
            // Taking the same fraction along the lower and upper edges makes front pillars lean
            // like the windscreen and rear ones like the back edge. The few pixels past either end
            // are cut off by glassMask.
            Vec2 bottom = Lerp(L.P(s.winA), L.P(s.winD), f);
            Vec2 top2 = Lerp(L.P(s.winB), L.P(s.winC), f);
            top2.x -= 0.02f * L.s;  // pillars lean back a little
            pil.Polygon({{bottom.x - pw * 0.5f, bottom.y + 2},
                         {top2.x - pw * 0.5f, top2.y - 4},
                         {top2.x + pw * 0.5f, top2.y - 4},
                         {bottom.x + pw * 0.5f, bottom.y + 2}});
        }
        Color pillar = k.chrome ? (k.twoTone ? k.paint2 : k.paint) : Hex(0x121416);
        c.Fill(pil, pillar, 1.0f, &glassMask);
        c.Fill(Path().Stroke(glassPts, 0.022f * L.s, true), k.trim, 0.9f, &bodyMask);
    }

    // Door seams and handles.
    {
        Path seams;
        float lw = std::max(1.2f, 0.012f * L.s);
        float y0 = s.beltH - 0.02f, y1 = s.gc + 0.06f;
        // The front door ends at the first pillar; a rear door when the glass is split near
        // the middle.
        float doorFront = s.glass ? s.winA.x + 0.02f : L.frontAxle() - s.wheelR - 0.25f;
        // Stays in force for cars without side glass or pillars, such as open cars and two-door
        // pickups.
        float doorLen = 1.15f;
        bool rearDoor = false;
        // The first pillar ends the front door. The plain sedan has glass from 3.14 to 0.95 and a
        // pillar at 0.5, so at 2.045: the front door starts at 3.16 and is 1.115 long, and the
        // rear door's last cut falls at 3.16 - 1.115 * 1.95 = 0.99. A coupe's pillar at 0.78 gives
        // no rear door.
        if (s.glass && !s.pillars.empty()) {
            doorLen = doorFront - (s.winA.x + (s.winD.x - s.winA.x) * s.pillars[0]);
            rearDoor = s.pillars.size() >= 2 || s.pillars[0] < 0.6f;
        }
        std::vector<float> cuts = {doorFront, doorFront - doorLen};
        if (rearDoor) cuts.push_back(doorFront - doorLen * 1.95f);
        for (size_t i = 0; i < cuts.size(); ++i) {
            float x = cuts[i];
            seams.Line(P(x, y0).x, P(x, y0).y, P(x - 0.03f, y1).x, P(x - 0.03f, y1).y, lw);
            // The last cut closes the rearmost door, so no handle follows it.
            if (i + 1 < cuts.size()) {
                Vec2 h = P(cuts[i] - 0.28f, s.beltH - 0.12f);
                seams.RoundRect(h.x - 0.07f * L.s, h.y - 0.015f * L.s, 0.14f * L.s, 0.03f * L.s, 0.015f * L.s);
            }
        }
        if (s.bed) {
            Vec2 a = P(s.bedFront - 0.04f, s.bedH - 0.02f), b = P(0.06f, s.bedH - 0.02f);
            seams.Line(a.x, a.y, b.x, b.y, lw * 1.4f);
            seams.Line(P(0.12f, s.bedH - 0.05f).x, P(0.12f, s.bedH - 0.05f).y, P(0.12f, 0.55f).x, P(0.12f, 0.55f).y,
                       lw);
        }
        c.Fill(seams, Darken(k.paint, 0.6f), 0.55f, &bodyMask);
        // The shoulder line catches the light.
        Path shoulder;
        float sy = s.beltH - 0.06f;
        shoulder.Line(P(0.15f, sy - 0.01f).x, P(0.15f, sy - 0.01f).y, P(s.len - 0.3f, sy - 0.05f).x,
                      P(s.len - 0.3f, sy - 0.05f).y, std::max(1.0f, 0.012f * L.s));
        c.Fill(shoulder, Lighten(k.paint, 0.6f), 0.35f, &bodyMask);
    }

    // Lamps.
    {
        const Knot& nose = s.knots[1];
        const Knot& hood = s.knots[2];
        // Puts the lamps 70% of the way up from nose to bonnet edge, but at least 6 cm under that
        // edge. With the nose at 0.52 and the edge at 0.80 this is 0.716, below the limit of 0.74.
        float lampY = std::min(hood.y - 0.06f, nose.y + (hood.y - nose.y) * 0.7f);
        if (k.popUps) {
            // Raised: a box standing out of the bonnet, its lens facing forward.
            float hx = hood.x + (s.knots[3].x - hood.x) * 0.25f;
            float hy = hood.y + (s.knots[3].y - hood.y) * 0.25f;
            Vec2 a = P(hx - 0.30f, hy), b = P(hx + 0.02f, hy - 0.02f), b2 = P(hx, hy + 0.14f),
                 a2 = P(hx - 0.28f, hy + 0.15f);
            // Filled without the mask, because a raised lamp stands above the outline and would be
            // cut away.
            c.Fill(Path().Polygon(RoundCorners({a, b, b2, a2}, std::vector<float>(4, 0.015f * L.s))),
                   Darken(k.paint, 0.08f));
            c.Fill(Path().Line(b.x, b.y - 0.01f * L.s, b2.x, b2.y + 0.01f * L.s, 0.035f * L.s), Hex(0xE9EEF3));
            c.Fill(Path().Line(a.x, a.y, b.x, b.y, std::max(1.0f, 0.01f * L.s)), Darken(k.paint, 0.5f), 0.6f);
        } else if (k.roundLamps) {
            Vec2 lp = P(s.len - 0.05f, lampY - 0.02f);
            c.Fill(Path().Ellipse(lp.x, lp.y, 0.05f * L.s, 0.09f * L.s), Hex(0xDADFE4), 1.0f, &bodyMask);
            c.Fill(Path().Ellipse(lp.x + 0.01f * L.s, lp.y, 0.03f * L.s, 0.07f * L.s), Hex(0xFFF4CC), 1.0f, &bodyMask);
        } else {
            Path lamp;
            // The lens runs 5 cm past the nose and the mask trims it, so its front edge follows
            // the curve of the bodywork.
            Vec2 a = P(s.len + 0.05f, lampY - 0.04f), b = P(s.len - 0.45f, lampY + 0.02f),
                 cc = P(s.len - 0.42f, lampY + 0.07f), d = P(s.len + 0.05f, lampY + 0.06f);
            lamp.Polygon({a, b, cc, d});
            c.Fill(lamp, Paint::Linear(b, a, {{0.0f, Hex(0x2A2F36)}, {0.6f, Hex(0xE9EEF3)}, {1.0f, Hex(0xFFFFFF)}}),
                   1.0f, &bodyMask);
        }
        const Knot& tail = s.knots[s.knots.size() - 3];
        // The third knot from the end is not a boot edge on every body: on the van it is the upper
        // rear corner at 1.82 and on the early microcar the roof at 1.30. The belt limit keeps
        // their lamps below the glass, at 1.12 and 0.81 in template heights.
        float ty = std::min(tail.y - 0.08f, s.beltH - 0.04f);
        if (s.knots.size() >= 3) {
            Path tl;
            if (k.roundLamps) {
                Vec2 t = P(0.02f, ty - 0.02f);
                tl.Ellipse(t.x, t.y, 0.05f * L.s, 0.07f * L.s);
            } else {
                Vec2 t0 = P(-0.05f, ty + 0.03f), t1 = P(0.38f, ty + 0.02f), t2 = P(0.38f, ty - 0.06f),
                     t3 = P(-0.05f, ty - 0.08f);
                tl.Polygon({t0, t1, t2, t3});
            }
            c.Fill(tl, Paint::Linear(P(0.38f, ty), P(0.0f, ty), {{0.0f, Hex(0x7A0A10)}, {1.0f, Hex(0xE8323C)}}), 1.0f,
                   &bodyMask);
        }
    }

    // Bumpers, sills, intakes.
    if (k.chrome) {
        Paint chrome = Paint::Linear({0, P(0, 0.5f).y}, {0, P(0, 0.3f).y},
                                     {{0.0f, Hex(0xFFFFFF)}, {0.5f, Hex(0xA9B0B7)}, {1.0f, Hex(0xE6EAEE)}});
        const Knot& fb = s.knots[0];
        const Knot& rb = s.knots.back();
        // Taking the higher of the two lower corners sets both bumpers at one height. Both stick
        // out by 7 cm: the front one starts at len - 0.25 and is 0.32 wide, the rear one starts at
        // -0.07.
        float by = std::max(fb.y, rb.y) + 0.08f;
        Path bump;
        Vec2 f0 = P(s.len - 0.25f, by + 0.05f);
        bump.RoundRect(f0.x, f0.y, 0.32f * L.s, 0.10f * L.s, 0.04f * L.s);
        Vec2 r0 = P(-0.07f, by + 0.05f);
        bump.RoundRect(r0.x, r0.y, 0.32f * L.s, 0.10f * L.s, 0.04f * L.s);
        c.Fill(bump, chrome);
    }
    if (k.skirts) {
        Path sk;
        float x0 = s.rearOh + s.wheelR + s.archGap, x1 = L.frontAxle() - s.wheelR - s.archGap;
        // Runs from arch to arch and hangs 2 cm below the sill, where the mask would cut it off.
        sk.Polygon({P(x0, s.gc + 0.06f), P(x1, s.gc + 0.06f), P(x1, s.gc - 0.02f), P(x0 + 0.1f, s.gc - 0.02f)});
        c.Fill(sk, Hex(0x17191C));
    }
    if (k.intake) {
        // A scoop cut into the flank ahead of the rear wheel, lit on its leading lip.
        float x0 = s.rearOh + s.wheelR + s.archGap + 0.04f;
        float yb = s.gc + 0.22f, yt = s.beltH - 0.04f;
        // The front edge leans from x0 + 0.30 at the bottom to x0 + 0.62 at the top. The light
        // line below repeats those two points, so they have to change together.
        std::vector<Vec2> scoop = {P(x0, yb), P(x0 + 0.30f, yb + 0.02f), P(x0 + 0.62f, yt - 0.02f), P(x0 + 0.02f, yt)};
        auto rounded = RoundCorners(scoop, {0.06f * L.s, 0.10f * L.s, 0.10f * L.s, 0.05f * L.s});
        c.Fill(Path().Polygon(rounded),
               Paint::Linear(P(x0 + 0.5f, 0), P(x0, 0),
                             {{0.0f, Darken(k.paint, 0.45f)}, {0.5f, Hex(0x0B0C0E)}, {1.0f, Hex(0x16181B)}}),
               1.0f, &bodyMask);
        Vec2 l0 = P(x0 + 0.30f, yb + 0.02f), l1 = P(x0 + 0.62f, yt - 0.02f);
        c.Fill(Path().Line(l0.x, l0.y, l1.x, l1.y, std::max(1.5f, 0.018f * L.s)), Lighten(k.paint, 0.45f), 0.7f,
               &bodyMask);
    }
    if (k.sideVent != MakerStyle::Vent::None) {
        // The maker's mark behind the front wheel.
        float x1 = L.frontAxle() - s.wheelR - s.archGap - 0.08f;
        // Vent shapes are measured backwards from x1 and around yc, 60% of the way up from sill to
        // belt. The cases put the dark part in hole and the bright part in line, and line is
        // painted second to stay on top.
        float yc = s.gc + (s.beltH - s.gc) * 0.6f;
        Color dark = Hex(0x0E0F11), bright = k.chrome ? Hex(0xE4E8EC) : Lighten(k.paint, 0.5f);
        float lw = std::max(1.2f, 0.014f * L.s);
        Path hole, line;
        switch (k.sideVent) {
            case MakerStyle::Vent::Portholes:
                for (int i = 0; i < 3; ++i) {
                    Vec2 p = P(x1 - 0.08f - 0.15f * static_cast<float>(i), yc);
                    hole.Ellipse(p.x, p.y, 0.05f * L.s, 0.032f * L.s);
                    line.Ring(p.x, p.y, 0.05f * L.s + lw, 0.05f * L.s);
                }
                bright = Hex(0xD9DEE3);
                break;
            case MakerStyle::Vent::Gill: {
                std::vector<Vec2> g = {P(x1, yc - 0.09f), P(x1 - 0.08f, yc + 0.06f), P(x1 - 0.30f, yc + 0.05f),
                                       P(x1 - 0.22f, yc - 0.09f)};
                hole.Polygon(RoundCorners(g, std::vector<float>(4, 0.02f * L.s)));
                Vec2 a = P(x1 - 0.05f, yc - 0.015f), b = P(x1 - 0.27f, yc - 0.02f);
                line.Line(a.x, a.y, b.x, b.y, lw * 1.4f);
                break;
            }
            case MakerStyle::Vent::Strake: {
                hole.Polygon(
                    {P(x1, yc + 0.035f), P(x1 - 0.55f, yc + 0.012f), P(x1 - 0.55f, yc - 0.005f), P(x1, yc - 0.03f)});
                Vec2 a = P(x1, yc + 0.035f), b = P(x1 - 0.55f, yc + 0.012f);
                line.Line(a.x, a.y, b.x, b.y, lw);
                break;
            }
            case MakerStyle::Vent::Louvre: {
                Vec2 a = P(x1 - 0.42f, yc + 0.04f);
                hole.RoundRect(a.x, a.y, 0.40f * L.s, 0.08f * L.s, 0.02f * L.s);
                for (float dy : {0.015f, 0.0f}) {
                    Vec2 p = P(x1 - 0.40f, yc + dy - 0.008f), q = P(x1 - 0.04f, yc + dy - 0.008f);
                    line.Line(p.x, p.y, q.x, q.y, lw);
                }
                break;
            }
            default:
                break;
        }
        c.Fill(hole, dark, 0.9f, &bodyMask);
        c.Fill(line, bright, 0.85f, &bodyMask);
    }
    if (k.vents) {
        // Engine slats on the tail.
        const Knot& deck = s.knots[6];
        // Indices 5 and 6 are roof rear and deck here because vents are limited to coupes, which
        // have ten knots and do not get the bonnet bulge. The slats sit at 35, 47, 59 and 71% of
        // the slope between them.
        const Knot& roofR = s.knots[5];
        Path slats;
        for (int i = 0; i < 4; ++i) {
            float t = 0.35f + 0.12f * static_cast<float>(i);
            Vec2 p = P(roofR.x + (deck.x - roofR.x) * t, roofR.y + (deck.y - roofR.y) * t - 0.05f);
            slats.Line(p.x - 0.10f * L.s, p.y + 0.015f * L.s, p.x + 0.04f * L.s, p.y - 0.015f * L.s,
                       std::max(1.2f, 0.018f * L.s));
        }
        c.Fill(slats, Hex(0x0E0F11), 0.85f, &bodyMask);
    }
    // Exhaust.
    {
        Vec2 e = P(0.22f, s.knots.back().y + 0.02f);
        c.Fill(Path().RoundRect(e.x - 0.12f * L.s, e.y - 0.03f * L.s, 0.16f * L.s, 0.06f * L.s, 0.03f * L.s),
               Hex(0x9EA4AA));
    }

    // Mirror on the door, ahead of the side glass.
    if (s.glass || s.roof == Roof::Open) {
        // A car without side glass has no window corner to hang the mirror on, so it goes to the
        // foot of the windscreen.
        Vec2 base = s.glass ? L.P(s.winA) : L.P(s.screenBase);
        Path m;
        m.Polygon(RoundCorners({{base.x - 0.02f * L.s, base.y + 0.01f * L.s},
                                {base.x - 0.05f * L.s, base.y - 0.09f * L.s},
                                {base.x + 0.13f * L.s, base.y - 0.10f * L.s},
                                {base.x + 0.11f * L.s, base.y + 0.0f}},
                               std::vector<float>(4, 0.03f * L.s)));
        c.Fill(m, k.chrome ? Hex(0xD3D8DD) : Darken(k.paint, 0.1f));
    }

    // Open cars: windscreen, seats and the hood folded behind them.
    if (s.roof == Roof::Open) {
        Vec2 b = L.P(s.screenBase), t = L.P(s.screenTop);
        Vec2 t2 = L.P(s.screenTop.x + 0.16f, s.screenTop.y);
        c.Fill(Path().Polygon({b, t, t2, L.P(s.screenBase.x + 0.12f, s.screenBase.y)}), Hex(0x9FB7C9), 0.35f);
        c.Fill(Path().Line(b.x, b.y, t.x, t.y, 0.035f * L.s), k.chrome ? Hex(0xD5DADF) : Hex(0x1A1C1F));
        c.Fill(Path().Line(t.x, t.y, t2.x, t2.y, 0.03f * L.s), k.chrome ? Hex(0xD5DADF) : Hex(0x1A1C1F));
        // Only the tops of the seat backs show above the door.
        Path seats;
        Vec2 h = P(s.headrestX, s.headrestTop);
        // Reaches 4 cm below the belt so that the seat backs meet the door without a gap: 1.12 -
        // 0.90 + 0.04 = 0.26 m for the roadster template.
        float sw = 0.30f * L.s, sh = (s.headrestTop - s.beltH + 0.04f) * L.s;
        seats.Polygon(RoundCorners({{h.x - sw * 0.5f, h.y + sh},
                                    {h.x - sw * 0.42f, h.y},
                                    {h.x + sw * 0.32f, h.y + sh * 0.1f},
                                    {h.x + sw * 0.5f, h.y + sh}},
                                   {0.0f, 0.1f * L.s, 0.1f * L.s, 0.0f}));
        c.Fill(seats, Paint::Linear({h.x, h.y}, {h.x, h.y + sh},
                                    {{0.0f, Lighten(k.interior, 0.15f)}, {1.0f, Darken(k.interior, 0.3f)}}));
        // Lengths vary by up to 5%, so the 4.5 m convertible nearly always shows its folded hood
        // and the 4.1 m roadster hardly ever.
        if (L.shape.len > 4.3f) {
            Vec2 f = P(0.55f, s.beltH + 0.02f);
            c.Fill(Path().RoundRect(f.x, f.y - 0.09f * L.s, 0.6f * L.s, 0.12f * L.s, 0.06f * L.s), k.fabric);
        }
    }

    // Wings, lips and roof rails.
    if (k.wing) {
        // Counting from the end finds the tail also on muscle cars whose bonnet bulge added two
        // knots.
        const Knot& tail = s.knots[s.knots.size() - 3];
        float wy = tail.y + 0.18f;
        Path w;
        Vec2 a = P(0.05f, wy), b = P(0.55f, wy + 0.02f);
        w.Polygon(
            RoundCorners({{a.x, a.y}, {b.x, b.y - 0.01f * L.s}, {b.x, b.y + 0.035f * L.s}, {a.x, a.y + 0.05f * L.s}},
                         std::vector<float>(4, 0.015f * L.s)));
        Vec2 u0 = P(0.25f, wy), u1 = P(0.3f, tail.y - 0.02f);
        w.Line(u0.x, u0.y, u1.x, u1.y, 0.035f * L.s);
        c.Fill(w, Luma(k.paint) > 0.6f ? Hex(0x1A1A1A) : Darken(k.paint, 0.2f));
    } else if (k.lip) {
        const Knot& tail = s.knots[s.knots.size() - 3];
        Vec2 a = P(0.02f, tail.y + 0.045f), b = P(0.3f, tail.y + 0.005f), d = P(0.05f, tail.y - 0.01f);
        c.Fill(Path().Polygon({a, b, d}), Darken(k.paint, 0.25f));
    }
    if (k.rails) {
        // The glass top lies 6 cm under the roof knot, so adding 8.5 cm puts the rail 2.5 cm above
        // the roof's front corner, and the 6 cm posts reach down into the body.
        float ry = s.winB.y + 0.085f;
        Vec2 a = P(s.winB.x, ry), b = P(s.winC.x, ry);
        Path r;
        r.Line(a.x, a.y, b.x, b.y, 0.03f * L.s);
        for (Vec2 post : {a, b}) r.Rect(post.x - 0.03f * L.s, post.y, 0.06f * L.s, 0.06f * L.s);
        c.Fill(r, Hex(0x1C1E21));
    }

    // A faint dark rim around the whole body keeps pale cars apart from pale backdrops.
    c.Fill(Path().Stroke(Outline(L), std::max(1.2f, 0.012f * L.s), true), Darken(k.paint, 0.7f), 0.35f);

    if (!wheels) return;
    DrawWheel(c, L, s.rearOh);
    DrawWheel(c, L, L.frontAxle());
}

}  // namespace side

using namespace side;

// Matches the whole word in lower case. Capitals, another spelling or an empty word give nullopt
// rather than a default body.
std::optional<Body> ParseBody(std::string_view w) {
    static const std::pair<const char*, Body> names[] = {{"sedan", Body::Sedan},
                                                         {"coupe", Body::Coupe},
                                                         {"hatchback", Body::Hatchback},
                                                         {"wagon", Body::Wagon},
                                                         {"convertible", Body::Convertible},
                                                         {"roadster", Body::Roadster},
                                                         {"suv", Body::Suv},
                                                         {"pickup", Body::Pickup},
                                                         {"van", Body::Van},
                                                         {"supercar", Body::Supercar},
                                                         {"muscle", Body::Muscle},
                                                         {"microcar", Body::Microcar}};
    for (const auto& [n, b] : names) {
        if (w == n) return b;
    }
    return std::nullopt;
}

// Derives a body from words in the name, then from power, then from the seed. The first match
// wins, so a 600 hp car with wagon in its name stays a wagon, and spider beats touring.
Body GuessBody(std::string_view name, int hp, uint64_t seed) {
    std::string lower(name);
    // tolower needs a value that fits an unsigned char. The lambda's parameter type ensures that
    // for bytes above 127, as in accented names, where a plain char may be negative.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* w) { return lower.find(w) != std::string::npos; };
    if (has("roadster") || has("spider") || has("spyder") || has("barchetta")) return Body::Roadster;
    if (has("cabrio") || has("convertible")) return Body::Convertible;
    if (has("wagon") || has("touring") || has("estate") || has("shooting brake")) return Body::Wagon;
    if (has("pickup") || has("pick-up")) return Body::Pickup;
    // The leading space keeps the match to the start of a word: advance contains van, but not
    // after a space.
    if (has(" suv") || has(" van")) return has(" van") ? Body::Van : Body::Suv;
    if (hp >= 550) return Body::Supercar;
    static const Body common[] = {Body::Coupe, Body::Sedan, Body::Hatchback, Body::Coupe, Body::Suv};
    // Coupe stands in the list twice and so has two chances in five. The same seed gives the same
    // body each time.
    return common[Mix64(seed) % std::size(common)];
}

// With the same facts and placement as DrawCarShadow, the wheels stand exactly on the patches
// drawn there.
void DrawCar(Canvas& layer, const CarFacts& facts, const CarPlacement& where) {
    Layout L = Plan(facts, where);
    if (L.look.prewar) {
        DrawPrewar(layer, L);
    } else {
        DrawBody(layer, L);
    }
}

// Takes paint, chrome, roof and pop-up lamps from the plan, so the front view agrees with the side
// view. The grille and the kind of lamp come from the maker's style.
FaceSpec side::FaceOf(const CarFacts& facts, const Layout& L) {
    MakerStyle m = StyleOf(facts.maker, facts.year);
    FaceSpec f;
    f.paint = L.look.paint;
    f.grille = m.grille;
    // Cars with round lamps in the side view get single round ones here too, unless the maker's
    // style has a twin round pair, which is kept.
    f.lamps = L.look.roundLamps && m.lamps != Lamps::TwinRound ? Lamps::Round : m.lamps;
    f.popUps = L.look.popUps;
    f.chrome = L.look.chrome;
    f.open = L.shape.roof == Roof::Open;
    float top = 0;
    for (const auto& kn : L.shape.knots) top = std::max(top, kn.y);
    // A height of 1.45 m, that of the template sedan, counts as 1. A van at 1.98 would give 1.37
    // and is held to 1.35.
    f.height = std::clamp(top / 1.45f, 0.6f, 1.35f);
    f.wheels = facts.body == Body::Supercar ? 0.24f : 0.2f;
    return f;
}

// The face uses colours and sizes in metres, which do not depend on the frame, so a default
// placement is enough.
void DrawCarFace(Canvas& canvas, const CarFacts& facts, Vec2 centre, float r) {
    DrawFace(canvas, FaceOf(facts, Plan(facts, CarPlacement{})), centre, r);
}

// Runs the whole plan for one colour, since the paint depends on the draws made before it.
Color CarPaint(const CarFacts& facts) { return Plan(facts, CarPlacement{}).look.paint; }

// Plans the car again to find its length and axles in the frame. strength scales the opacity of
// the dark stops. On a canvas shared with the car the shadow has to be painted first, or it would
// darken the tyres.
void DrawCarShadow(Canvas& canvas, const CarFacts& facts, const CarPlacement& where, float strength) {
    Layout L = Plan(facts, where);
    const Shape& s = L.shape;
    float x0 = L.ox, x1 = L.ox + s.len * L.s;
    // Half the length would be 0.5; 0.58 lets the shadow reach 8% of the car's length past either
    // end.
    float cx = (x0 + x1) * 0.5f, rx = (x1 - x0) * 0.58f;
    // The vertical radius is 26 pixels at any car size. The last argument, 26 / rx, gives the
    // gradient the proportions of the ellipse so that it fades out at the edge: 0.1 for rx = 260.
    canvas.Fill(Path().Ellipse(cx, L.gy + 2, rx, 26), Paint::Radial({cx, L.gy + 2}, rx,
                                                                    {{0.0f, WithAlpha(kBlack, 0.55f * strength)},
                                                                     {0.55f, WithAlpha(kBlack, 0.35f * strength)},
                                                                     {1.0f, WithAlpha(kBlack, 0.0f)}},
                                                                    26.0f / rx));
    // Smaller, darker patches under the tyres tie the car to the ground, where the wide shadow
    // alone would let it seem to float.
    for (float ax : {s.rearOh, L.frontAxle()}) {
        Vec2 p = L.P(ax, 0);
        float r = s.wheelR * L.s;
        canvas.Fill(Path().Ellipse(p.x, p.y + 1, r * 1.05f, 7),
                    Paint::Radial({p.x, p.y + 1}, r * 1.05f,
                                  {{0.0f, WithAlpha(kBlack, 0.75f * strength)}, {1.0f, WithAlpha(kBlack, 0.0f)}},
                                  7.0f / (r * 1.05f)));
    }
}

}  // namespace gen
