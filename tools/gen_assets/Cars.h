// Side views of stylised cars: the placeholder for every car photograph of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace gen {

enum class Body { Sedan, Coupe, Hatchback, Wagon, Convertible, Roadster, Suv, Pickup, Van, Supercar, Muscle, Microcar };

std::optional<Body> ParseBody(std::string_view word);
// A body guessed from the words of a car's name and its power, for cars without a style row.
Body GuessBody(std::string_view name, int hp, uint64_t seed);

enum class Engine { Front, Mid, Rear };

// Raised with every change of how cars are drawn. The generator's own digest already keys
// every file, but a picture kept by an older build of the same sources is redrawn too.
constexpr int kLookVersion = 2;

struct CarFacts {
    Body body = Body::Sedan;
    int year = 2000;
    int hp = 150;
    std::string country;
    std::string name;   // the full car name, for the maker and its model's features
    std::string maker;  // see MakerOf
    int doors = 0;      // side doors, 2 or 4; 0: the body's usual number
    Engine engine = Engine::Front;
    int makerRank = -1;  // the car's place among the maker's cars of its table; -1 unknown
    int sceneShift = 0;  // steps away from the direction, scene and paint the seed picks, see SceneKeys
    uint64_t seed = 0;   // everything not fixed by the fields above: colour, wheels, proportions

    // Every field above, for telling whether a picture must be drawn again: a new field
    // goes in here too.
    std::string Key() const {
        return "look" + std::to_string(kLookVersion) + "|" + std::to_string(static_cast<int>(body)) + "|" +
               std::to_string(year) + "|" + std::to_string(hp) + "|" + country + "|" + name + "|" + maker + "|" +
               std::to_string(doors) + "|" + std::to_string(static_cast<int>(engine)) + "|" +
               std::to_string(makerRank) + "|" + std::to_string(sceneShift) + "|" + std::to_string(seed);
    }
};

// Where a car goes on a canvas: centred on cx, wheels standing on groundY.
struct CarPlacement {
    float cx = 400, groundY = 410;
    float maxLength = 640, maxHeight = 270;
    float maxPixelsPerMeter = 150;  // so small cars stay small
};

// Draws the car alone (no ground, no shadow) onto a transparent layer.
void DrawCar(Canvas& layer, const CarFacts& facts, const CarPlacement& where);
// The ground shadow of the same car, for drawing beneath it.
void DrawCarShadow(Canvas& canvas, const CarFacts& facts, const CarPlacement& where, float strength);

// About a third of the cars are pictured from the front corner instead of the side; the
// seed picks which.
bool SeenFromCorner(const CarFacts& facts);
// That view onto a transparent layer, and its ground shadow onto another.
void DrawCarFromCorner(Canvas& layer, Canvas& shadow, const CarFacts& facts, const CarPlacement& where,
                       float shadowStrength);

constexpr int kCarWidth = 800, kCarHeight = 500;
constexpr float kCarGroundY = 410;

// A complete 800x500 car picture: backdrop, shadow, reflection, the car, and in a corner
// a close look at its face (grille and lamps).
Canvas CarPicture(const CarFacts& facts);
// The car seen from the front, filling a disc of radius r around centre.
void DrawCarFace(Canvas& canvas, const CarFacts& facts, Vec2 centre, float r);

// sceneShift: odd ones turn the car round, each pair moves it one scene on, every
// kSceneSteps it takes the next paint, and from kSceneSteps * 4 on it is seen from the
// other viewpoint.
constexpr int kSceneSteps = 18;
// The body paint the car is drawn in.
Color CarPaint(const CarFacts& facts);
// What a thumbnail of the picture mostly shows: body, scene, direction and a coarse
// colour; the first key is the car's own, the others its neighbours. Two cars with the
// same key look alike at a glance: the jobs step the later one on to another scene
// (sceneShift) until its key is not among the earlier cars' keys.
std::vector<uint64_t> SceneKeys(const CarFacts& facts);

// Backdrops shared by car pictures and cards; `variant` wraps around.
int BackdropCount();
// groundY is where the car's wheels stand; the backdrop's floor or road meets it.
// panSeed picks which slice of the (wider) scene the picture shows.
Canvas Backdrop(int variant, int w, int h, float groundY, uint64_t panSeed);
bool BackdropHasReflection(int variant);
// Draws every backdrop of that size up front, on the calling thread: workers then only
// read them, and they stay out of the workers' small heaps.
void PrepareBackdrops(int w, int h, float groundY);

}  // namespace gen
