// What the garage keeps: the chosen car, its build steps, and the power the race gets.
#pragma once

#include <string>
#include <vector>

#include "race/RaceRules.h"
#include "tables/RaceTables.h"

namespace vorna::race {

struct Piece {
    const char* phrase;  // "ENGINE TUNING", "TURBO", "EXHAUST"
    int stage;           // 1 to 3
    int price;           // coins for the whole piece
    int hp;
};

// The nine pieces of a car in building order: the three first stages, then the second,
// then the third.
std::vector<Piece> PiecesOf(const CsvGarageRow& car);
int ToInt(const std::string& s, int fallback = 0);
// Coins one building step of this piece costs (a piece takes about twenty steps).
int StepPrice(const Piece& p);

// The race level a car becomes available from (car 1 from the start, each next five levels on).
inline int UnlockLevel(int carId) { return carId <= 1 ? 1 : 5 * (carId - 1) + 1; }

// Stored progress, read with defaults and clamped to what the tables hold.
int StoredRaceLevel();
int StoredCar();
int StoredSteps(int carId);
std::string StepsKey(int carId);

// The car's power with the pieces built so far.
int PowerOf(const CsvGarageRow& car, const Build& build);
// The power the race gives the player: the stored car with its stored build.
int PlayerPower();
const CsvGarageRow* CarRow(int carId);

}  // namespace vorna::race
