// Which car goes into which picture: the style table first, then guesses.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Families.h"
#include "Hash.h"
#include "Makers.h"
#include "Output.h"

namespace gen {

namespace {

// Without the tables the game still gets pictures for every id it may ask for.
constexpr int kFallbackCars = 1000;
constexpr int kFallbackLaps = 120;

CarFacts FactsForCar(const Tables& t, const CarRow& car) {
    CarFacts s;
    s.seed = Mix64(static_cast<uint64_t>(car.id) * uint64_t{0x9E3779B97F4A7C15} ^ uint64_t{0x1EAF});
    Rng rng(s.seed);
    s.year = car.year;
    s.hp = car.hp;
    s.name = car.name;
    s.maker = MakerOf(car.name);
    auto st = t.styles.find(car.id);
    std::optional<Body> body;
    if (st != t.styles.end()) {
        body = ParseBody(st->second.body);
        s.country = st->second.country;
        s.doors = st->second.doors;
        if (st->second.engine == "mid") s.engine = Engine::Mid;
        if (st->second.engine == "rear") s.engine = Engine::Rear;
        if (s.year <= 0 && st->second.era > 0) s.year = st->second.era + rng.Below(10);
    }
    if (s.year <= 0) s.year = 1955 + rng.Below(68);
    if (s.hp <= 0) s.hp = 70 + rng.Below(500);
    s.body = body ? *body : GuessBody(car.name, s.hp, s.seed);
    return s;
}

void AddPicture(Jobs& jobs, std::string path, CarFacts facts) {
    jobs.push_back({std::move(path),
                    [facts](const std::string& full) {
                        // The game takes .png and .jpg before .webp: a picture of an older build
                        // under the same name would hide this one.
                        std::error_code ec;
                        for (const char* ext : {".png", ".jpg", ".jpeg"}) {
                            std::filesystem::remove(std::filesystem::path(full).replace_extension(ext), ec);
                        }
                        return WriteWebp(full, CarPicture(facts));
                    },
                    3, facts.Key()});
}

// A race car: the car alone on a transparent strip, facing right, with its shadow.
void AddRaceCar(Jobs& jobs, const Tables& t, std::string path, const CarRow& car) {
    CarFacts facts = FactsForName(t, car.name, 0, car.hp, "race:");
    jobs.push_back({std::move(path),
                    [facts](const std::string& full) {
                        CarPlacement where;
                        where.cx = 400;
                        where.groundY = 270;
                        where.maxHeight = 250;
                        Canvas out(800, 300);
                        DrawCarShadow(out, facts, where, 0.9f);
                        Canvas body(800, 300);
                        DrawCar(body, facts, where);
                        out.Composite(body);
                        return WritePng(full, out, true);
                    },
                    2});
}

}  // namespace

CarFacts FactsForName(const Tables& t, const std::string& name, int year, int hp, const std::string& salt) {
    // Names are matched exactly: a near miss would borrow the wrong car's look.
    static std::mutex m;
    static std::unordered_map<const Tables*, std::unordered_map<std::string, const CarRow*>> index;
    const CarRow* match = nullptr;
    {
        std::lock_guard<std::mutex> lock(m);
        auto& byName = index[&t];
        if (byName.empty()) {
            for (const auto& c : t.cars) byName.emplace(c.name, &c);
        }
        auto it = byName.find(name);
        if (it != byName.end()) match = it->second;
    }
    CarFacts s;
    if (match) {
        s = FactsForCar(t, *match);
    } else {
        s.hp = hp > 0 ? hp : 300;
        s.year = year > 0 ? year : 2010;
        s.name = name;
        s.maker = MakerOf(name);
    }
    s.seed = Fnv1a(salt + name);
    if (year > 0) s.year = year;
    if (!match) s.body = GuessBody(name, s.hp, s.seed);
    return s;
}

void AddCarJobs(Jobs& jobs, const Tables& t) {
    PrepareBackdrops(kCarWidth, kCarHeight, kCarGroundY);
    std::vector<std::pair<std::string, CarFacts>> pictures;
    auto add = [&](std::string path, CarFacts facts) { pictures.emplace_back(std::move(path), std::move(facts)); };
    for (const auto& [id, style] : t.styles) {
        if (!ParseBody(style.body))
            Warn("car_styles.csv", style.line, "unknown body '" + style.body + "': guessing one");
    }
    if (t.cars.empty()) {
        Warn("cars.csv", 0,
             "missing or empty: drawing cars 1.." + std::to_string(kFallbackCars) + " from their ids alone");
        for (int id = 1; id <= kFallbackCars; ++id) {
            CarRow row;
            row.id = id;
            add("images/level_1/" + std::to_string(id) + ".webp", FactsForCar(t, row));
        }
    } else {
        // Each car's place among its maker's cars, in id order.
        std::map<std::string, int> seen;
        for (const auto& car : t.cars) {
            CarFacts facts = FactsForCar(t, car);
            facts.makerRank = seen[facts.maker]++;
            add("images/level_1/" + std::to_string(car.id) + ".webp", facts);
        }
    }
    for (const auto& car : t.garageCars)
        AddRaceCar(jobs, t, "images/race_cars/garage_" + std::to_string(car.id) + ".png", car);
    for (const auto& car : t.raceEnemies)
        AddRaceCar(jobs, t, "images/race_cars/enemy_" + std::to_string(car.id) + ".png", car);
    std::vector<NamedRow> laps = t.laps;
    if (laps.empty()) {
        Warn("compare_nurburgring.csv", 0, "missing or empty: drawing lap cars 1.." + std::to_string(kFallbackLaps));
        for (int id = 1; id <= kFallbackLaps; ++id) laps.push_back({id, "lap car " + std::to_string(id), 0});
    }
    std::map<std::string, int> lapSeen;
    for (const auto& lap : laps) {
        // A faster lap means a more powerful car: 6:35 is about 1000 PS, 8:47 about 190.
        int hp = 300;
        auto time = t.lapTimes.find(lap.id);
        if (time != t.lapTimes.end()) {
            int secs = (time->second / 100) * 60 + time->second % 100;
            hp = std::clamp(1000 - (secs - 395) * 6, 150, 1100);
        }
        CarFacts facts = FactsForName(t, lap.name, lap.year, hp, "lap:" + std::to_string(lap.id) + ":");
        // The lap table's cars take the maker's colours from the other end, away from the
        // same car's picture in the general table.
        facts.makerRank = 1000 - lapSeen[facts.maker]++;
        add("images/level_2/" + std::to_string(lap.id) + ".webp", facts);
    }
    // Two cars of one body in one colour, scene and direction are told apart only by their
    // details at a glance: the later one moves on to another scene or faces the other way.
    // When every step is taken (a maker with red coupés only), the car is seen from the other
    // viewpoint, and failing that, the least crowded step is taken.
    std::unordered_map<uint64_t, int> taken;
    for (auto& [path, facts] : pictures) {
        int best = 0, fewest = std::numeric_limits<int>::max();
        for (int shift = 0; shift < kSceneSteps * 8 && fewest > 0; ++shift) {
            facts.sceneShift = shift;
            auto it = taken.find(SceneKeys(facts).front());
            int n = it == taken.end() ? 0 : it->second;
            if (n < fewest) best = shift, fewest = n;
        }
        facts.sceneShift = best;
        for (uint64_t k : SceneKeys(facts)) ++taken[k];
        AddPicture(jobs, path, facts);
    }
}

}  // namespace gen
