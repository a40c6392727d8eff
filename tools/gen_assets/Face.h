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

}  // namespace gen
