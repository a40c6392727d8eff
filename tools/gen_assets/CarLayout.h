// The side view's plan of a car, shared by the side and the three-quarter drawings.
#pragma once

#include <vector>

#include "Canvas.h"
#include "Cars.h"
#include "Face.h"
#include "Makers.h"

namespace gen::side {

// Geometry in metres: x from the rear bumper forwards, y up from the ground.
struct Knot {
    float x, y, r;  // r: how much of the corner is rounded off, in metres
};

enum class Roof { Closed, Open, Fabric };

struct Shape {
    float len = 4.8f, wb = 2.8f, rearOh = 1.0f;
    float wheelR = 0.33f, archGap = 0.045f, gc = 0.16f;
    float beltH = 1.0f;       // bottom of the side windows
    std::vector<Knot> knots;  // outline from the front bumper over the roof to the rear bumper
    bool glass = true;
    Vec2 winA, winB, winC, winD;  // side glass: belt front, top front, top rear, belt rear
    float winRound = 0.2f;
    std::vector<float> pillars;  // positions from front (0) to rear (1) of the side glass
    Roof roof = Roof::Closed;
    Vec2 screenBase, screenTop;  // open cars: the windscreen frame
    float headrestX = 0, headrestTop = 0;
    bool bed = false;  // pickup: the load bed rail
    float bedFront = 0, bedH = 0;
    bool glassRule = false;
    float beltF = 1, beltR = 1, aInset = 0.09f, cInset = 0.1f;
};

struct Look {
    Color paint, paint2;
    bool twoTone = false;  // roof (and pillars) in a second colour
    bool stripe = false;   // a side stripe
    Color stripeColor;
    Color trim;           // window surrounds and pillars
    bool chrome = false;  // chrome bumpers and trim strips
    bool whitewall = false;
    bool fins = false;
    int wheelStyle = 0;
    Color rim;
    bool caliper = false;
    Color caliperColor;
    bool lip = false, wing = false, intake = false, scoop = false, rails = false, cladding = false, skirts = false;
    bool roundLamps = false;
    bool popUps = false;  // lamps raised out of the bonnet
    bool kink = false;    // the maker's kink at the foot of the rear side window
    bool vents = false;   // engine slats on the tail of a rear-engined car
    MakerStyle::Vent sideVent = MakerStyle::Vent::None;
    bool prewar = false;
    Color fabric;
    Color interior;
    float stance = 0;  // 0 an ordinary car .. 1 a very powerful one
};

struct Layout {
    Shape shape;
    Look look;
    float s = 100;         // pixels per metre
    float ox = 0, gy = 0;  // pixel of x = 0, pixel of the ground
    Vec2 P(float x, float y) const { return {ox + x * s, gy - y * s}; }
    Vec2 P(Vec2 v) const { return P(v.x, v.y); }
    float frontAxle() const { return shape.rearOh + shape.wb; }
};

Layout Plan(const CarFacts& facts, const CarPlacement& where);
// The body's outline in pixels, wheel arches cut out of the sill.
std::vector<Vec2> Outline(const Layout& L);
// The side view without its wheels, or the pre-war car whole.
void DrawBody(Canvas& c, const Layout& L, bool wheels = true);
void DrawPrewar(Canvas& c, const Layout& L);
void DrawWheel(Canvas& c, const Layout& L, float axleX);
// The face the maker gives this car.
FaceSpec FaceOf(const CarFacts& facts, const Layout& L);

}  // namespace gen::side
