// What a maker gives every car it builds: typical paints and the face (grille and lamp
// graphic) a fan knows it by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gen {

enum class Grille {
    Plain,        // a simple slot between the lamps
    Kidneys,      // two rounded openings side by side
    SingleFrame,  // one tall six-sided frame down to the bumper
    Shield,       // a narrow shield in the middle, slots either side
    WideBar,      // a wide opening crossed by one thick bar
    Upright,      // a tall chrome radiator, vertical slats
    EggCrate,     // a wide oval of fine mesh
    Intakes,      // no grille: sharp intakes low in the corners
    NoGrille,     // a smooth nose, one low opening
    ThinBar,      // a slim strip joining the lamps
    Trapezoid,    // a big mouth widening downwards
    SplitBar,     // upper and lower openings split by a body-colour bar
    VMotion,      // a chrome V framing the opening
    FivePoint,    // a smiling five-sided mouth
    Chevrons,     // two chevrons stretching out into the lamps
    Whisker,      // a thin chrome line under the bonnet
    Vertical,     // a wide opening of vertical slats
    Cascade,      // a wide six-sided mesh
    TigerNose,    // a narrow pinched opening
    DiagonalBar,  // a square mesh crossed corner to corner
    Hexagon,      // a hexagonal opening
    Spindle,      // an hourglass down to the bumper
    Crosshair,    // a cross splitting the opening in four
    Slots,        // seven tall slots
    Matrix,       // a tall mesh in a chrome frame
};

enum class Lamps { Round, TwinRound, Rect, Slim, YShape, Claw, Hammer, Boomerang, Oval };

struct MakerStyle {
    std::vector<uint32_t> paints;  // most common first; empty for no particular colours
    Grille grille = Grille::Plain;
    Lamps lamps = Lamps::Slim;
    bool kink = false;  // a forward kink at the foot of the rear side window
    int wheel = -1;     // the maker's typical wheel design (see DrawWheel), -1 none
    enum class Vent { None, Portholes, Gill, Strake, Louvre } vent = Vent::None;  // behind the front wheel
    float windowRound = 1.0f;  // corners of the side glass: under 1 sharper, over 1 rounder
};

// The maker a car name starts with ("Mercedes-AMG GT R" -> "Mercedes-AMG"), the first
// word when it is none of the known ones.
std::string MakerOf(std::string_view name);
// The style of a maker in a year; a plain style for makers without one.
MakerStyle StyleOf(const std::string& maker, int year);
// Cars of their time with lamps that fold up out of the bonnet.
bool HasPopUpLamps(std::string_view name, int year);

}  // namespace gen
