/*
 * Turns the garage table and the stored progress into the values used by the garage screen and the
 * race. Stored values are clamped or checked on reading, so callers get a usable level, car and
 * step count. PlayerPower joins the parts: stored car, its row, its steps replayed into a build,
 * then the power.
 */
#include "race/Garage.h"

#include <algorithm>
#include <charconv>

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vorna::race {

int ToInt(const std::string& s, int fallback) {
    int v = fallback;
    // The whole text must be a number: an empty string, "12a" or a value too large for int gives
    // the fallback.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

std::vector<Piece> PiecesOf(const CsvGarageRow& c) {
    auto piece = [](const char* phrase, int stage, const std::string& price, const std::string& hp) {
        return Piece{phrase, stage, std::max(0, ToInt(price)), std::max(0, ToInt(hp))};
    };
    return {
        piece("ENGINE TUNING", 1, c.price_comp_1, c.hp_comp_1), piece("TURBO", 1, c.price_vorna_1, c.hp_vorna_1),
        piece("EXHAUST", 1, c.price_exhaust_1, c.hp_exhaust_1), piece("ENGINE TUNING", 2, c.price_comp_2, c.hp_comp_2),
        piece("TURBO", 2, c.price_vorna_2, c.hp_vorna_2),       piece("EXHAUST", 2, c.price_exhaust_2, c.hp_exhaust_2),
        piece("ENGINE TUNING", 3, c.price_comp_3, c.hp_comp_3), piece("TURBO", 3, c.price_vorna_3, c.hp_vorna_3),
        piece("EXHAUST", 3, c.price_exhaust_3, c.hp_exhaust_3)};
}

// Rounds up, so twenty steps cover at least the full price: 50 coins make 3 a step. A piece priced
// 0 still costs 1.
int StepPrice(const Piece& p) { return std::max(1, (p.price + 19) / 20); }

int StoredRaceLevel() { return std::clamp(Prefs::GetInt(keys::CurrentRaceLevel, 1), 1, kTopLevel); }

const CsvGarageRow* CarRow(int carId) { return CsvGarageManager::Find_id(std::to_string(carId)); }

int StoredCar() {
    const int id = Prefs::GetInt(keys::GarageCar, 1);
    // A stored car the table does not have, or one not yet reached, falls back to the first.
    if (!CarRow(id) || UnlockLevel(id) > StoredRaceLevel()) return 1;
    return id;
}

std::string StepsKey(int carId) { return keys::GarageStepsPrefix + std::to_string(carId); }

int StoredSteps(int carId) { return std::clamp(Prefs::GetInt(StepsKey(carId), 0), 0, 100000); }

int PowerOf(const CsvGarageRow& car, const Build& build) {
    int hp = std::max(0, ToInt(car.hp));
    const auto pieces = PiecesOf(car);
    // A piece adds its power once its cover has faded out completely; a half-built one adds
    // nothing. Pieces and covers are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < pieces.size() && i < build.alpha.size(); ++i)
        if (build.alpha[i] <= 0) hp += pieces[i].hp;
    return hp;
}

int PlayerPower() {
    const int id = StoredCar();
    const CsvGarageRow* row = CarRow(id);
    // StoredCar can return 1 without that row being in the table, hence this default.
    if (!row) return 80;
    return PowerOf(*row, BuildAfter(PiecesOf(*row).size(), StoredSteps(id)));
}

}  // namespace vorna::race
