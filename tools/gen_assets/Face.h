// A car seen head-on: body, glass, lamps and the grille, where a maker shows itself.
#pragma once

#include "Canvas.h"
#include "Makers.h"

namespace gen {

struct FaceSpec {
    Color paint;
    Grille grille = Grille::Plain;
    Lamps lamps = Lamps::Slim;
    bool popUps = false;
    bool chrome = false;  // chrome bumpers of older cars
    bool open = false;    // no roof
    float height = 1.0f;  // roof height over body width: 0.55 a supercar .. 1.1 a van
    float wheels = 0.2f;  // tyre width over body width
};

// Draws the face inside a disc of radius r around centre, on a studio backdrop.
void DrawFace(Canvas& c, const FaceSpec& f, Vec2 centre, float r);
// Only the lamps, grille and bumper, on transparent: `ground` is where the middle of the
// face meets the ground, `width` the pixels of one body width, lampY the lamps' height in
// body widths, bumperY the chrome bumper's (older cars).
void DrawFaceDetails(Canvas& c, const FaceSpec& f, Vec2 ground, float width, float lampY, float bumperY);

}  // namespace gen
