/*
 * Checks the game's data tables and phrases, alone and against each other, and gathers the
 * problems as file, line and message instead of stopping at the first. CheckAssets builds one
 * Checker, whose Run goes through the tables in order and hands over the list. The car table comes
 * first, because the tables that repeat or refer to cars are compared with the index it leaves
 * behind; while its ids are broken those comparisons are skipped. Text comes through a FileReader,
 * which ReadFromDirectory supplies for a folder. Unreadable tables are remembered, so they do not
 * also cause complaints about missing rows.
 */
#include "check_tables/Checker.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/io/CsvReader.h"

namespace vorna::check {
namespace {

// These paths are handed to the reader as they stand and also appear in the messages.
constexpr const char* kCars = "tables/cars.csv";
constexpr const char* kModels = "tables/models.csv";
constexpr const char* kPower = "tables/compare_power.csv";
constexpr const char* kLaps = "tables/compare_nurburgring.csv";
constexpr const char* kAccel = "tables/compare_acceleration.csv";
constexpr const char* kStyles = "tables/car_styles.csv";
constexpr const char* kLogos = "tables/logos.csv";
constexpr const char* kCollection = "tables/collection.csv";
constexpr const char* kOpponents = "tables/opponents.csv";
constexpr const char* kFlags = "tables/flag_codes.txt";
constexpr const char* kGarage = "tables/garage.csv";
constexpr const char* kRaceLevels = "tables/race_levels.csv";
constexpr const char* kRaceEnemies = "tables/race_enemies.csv";
constexpr const char* kRaceNames = "tables/race_enemy_names.csv";
constexpr const char* kPhrases = "locale/phrases.csv";

// Brands the game looks up by name: the hardcore mask list, the duel's brand question
// and the eight of the brand screen.
const std::vector<std::string> kNamedBrands = {"BMW", "MERCEDES", "AUDI",       "PORSCHE", "KOREA",
                                               "USA", "FERRARI",  "VOLKSWAGEN", "TOYOTA"};

// Phrases that the scenes look up by these exact names.
const std::vector<std::string> kRequiredPhrases = {"CORRECT",
                                                   "WRONG",
                                                   "FAILED!",
                                                   "LEVEL",
                                                   "WIN",
                                                   "ROUND",
                                                   "BONUS ROUND",
                                                   "NEXT ROUND",
                                                   "SEC",
                                                   "GUESS THE CAR",
                                                   "GUESS THE CAR MODEL",
                                                   "GUESS THE CAR YEAR (Beginning production)",
                                                   "GUESS THE CAR'S POWER",
                                                   "WHICH CAR IS FASTER ON THE NURBURGRING?",
                                                   "WHICH CAR HAS FASTER ACCELERATION TO 100 KM/H ?",
                                                   "wants a rematch",
                                                   "Waiting...",
                                                   "BAD",
                                                   "GOOD!",
                                                   "EXCELLENT!",
                                                   "PERFECT!",
                                                   "VORNA!"};

// The order matters: these names follow the key in the phrase table's header, which is compared
// column by column.
const std::vector<std::string> kLanguages = {"English", "Russian",    "German",   "Italian",
                                             "Spanish", "Portuguese", "Japanese", "French"};

const std::set<std::string> kBodies = {"sedan", "coupe",  "hatchback", "wagon",    "convertible", "roadster",
                                       "suv",   "pickup", "van",       "supercar", "muscle",      "microcar"};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Join(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) out += ",";
        out += v;
    }
    return out;
}

// Plain decimal digits without sign or leading zeros, the form the game formats ids in.
std::optional<long long> ParseNumber(std::string_view s) {
    // Twelve digits fit easily into a long long, so the sum below cannot overflow.
    if (s.empty() || s.size() > 12) return std::nullopt;
    // A single 0 is accepted, while 07 is refused.
    if (s.size() > 1 && s[0] == '0') return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Looks at the form alone: any two capital letters pass, whether or not such a country exists.
bool IsCountryCode(std::string_view s) {
    return s.size() == 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Digits, spaces and non-ASCII letters do not count as lower case.
bool HasLowercaseAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// One record together with its line in the file, which the messages need.
struct Row {
    std::size_t line = 0;
    CsvRecord values;
    bool complete = false;  // holds exactly the table's columns
    // There is no bounds check. Columns are read from complete rows, except column 0, which exists
    // in any row that Load keeps.
    const std::string& operator[](std::size_t i) const { return values[i]; }
};

using Rows = std::vector<Row>;
using IdIndex = std::map<long long, const Row*>;

// The rows whose values can be read by column.
std::vector<const Row*> Complete(const Rows& rows) {
    // The pointers lead into the given rows, so that vector must outlive the result and must not
    // grow meanwhile.
    std::vector<const Row*> out;
    for (const Row& r : rows) {
        if (r.complete) out.push_back(&r);
    }
    return out;
}

// Holds the state of one pass: the problems found so far, the unreadable tables and the car index
// shared by the later checks.
class Checker {
public:
    Checker(const FileReader& read, const Limits& limits) : read_(read), limits_(limits) {}

    std::vector<Problem> Run() {
        // Must stay first. It fills the car index and sets carIdsWhole_; without that flag the
        // comparisons with the car table are skipped silently.
        CheckCars();
        CheckModels();
        CheckPower();
        CheckStyles();
        CheckLaps();
        CheckAccelerations();
        CheckLogos();
        CheckCollection();
        CheckOpponents();
        CheckRace();
        CheckPhrases();
        // A member is not moved on return by itself, so the move avoids a copy. It also takes the
        // list out of the object, which makes Run good for one call.
        return std::move(problems_);
    }

private:
    // Records the problem and returns, so the caller decides whether the row is still worth
    // checking.
    void Refuse(const std::string& file, std::size_t line, std::string message) {
        problems_.push_back({file, line, std::move(message)});
    }

    // Reads a table and checks its header and the number of values of every row. Rows
    // of the wrong shape are kept (marked incomplete) so that the id run stays whole.
    Rows Load(const std::string& file, const std::vector<std::string>& header) {
        Rows rows;
        auto text = read_(file);
        if (!text) {
            Refuse(file, 1, "cannot be read");
            // Remembered so that the count, group and comparison checks stay quiet about a table
            // that has already been reported.
            missing_.insert(file);
            return rows;
        }
        auto records = ParseCsvWithLines(*text);
        if (records.empty()) {
            Refuse(file, 1, "is empty, expected the header " + Join(header));
            return rows;
        }
        // A wrong header does not end the check: the rows are still read by position and measured
        // against the expected number of columns.
        if (records.front().values != header) {
            Refuse(file, records.front().line,
                   "header is " + Join(records.front().values) + ", expected " + Join(header));
        }
        for (std::size_t i = 1; i < records.size(); ++i) {
            auto& r = records[i];
            // Blank records are reported and dropped. Each kept row therefore has at least one
            // value, which CheckIds relies on when it reads the id.
            if (r.values.empty()) {
                Refuse(file, r.line, "blank line");
                continue;
            }
            // Worked out before the values are moved into the row below.
            const bool complete = r.values.size() == header.size();
            if (!complete) {
                Refuse(file, r.line,
                       std::to_string(r.values.size()) + " values, expected " + std::to_string(header.size()) + " (" +
                           Join(header) + ")");
            }
            rows.push_back({r.line, std::move(r.values), complete});
        }
        return rows;
    }

    // Ids must run first, first+1, ... without gaps or repeats. Returns the complete
    // rows by id and whether the run was whole.
    std::pair<IdIndex, bool> CheckIds(const std::string& file, const Rows& rows, long long first) {
        // Holds pointers into the rows passed in, so the caller must keep those rows in place for
        // as long as it uses the index.
        IdIndex index;
        std::map<long long, std::size_t> lines;
        bool whole = true;
        long long expected = first;
        for (const Row& r : rows) {
            auto id = ParseNumber(r[0]);
            if (!id) {
                Refuse(file, r.line, "id " + Quoted(r[0]) + " is not a plain decimal number");
                whole = false;
                // An unreadable id still uses up its place: in 1, x, 3 the x is reported and the 3
                // is not.
                ++expected;
                continue;
            }
            // A repeated id leaves the expected number alone, so 1, 2, 2, 3 gives one message.
            if (auto seen = lines.find(*id); seen != lines.end()) {
                Refuse(file, r.line, "id " + r[0] + " repeats line " + std::to_string(seen->second));
                whole = false;
                continue;
            }
            if (*id != expected) {
                Refuse(file, r.line, "id " + r[0] + " where " + std::to_string(expected) + " was expected");
                whole = false;
            }
            lines[*id] = r.line;
            // An incomplete row counts in the run but stays out of the index, because its columns
            // cannot be compared.
            if (r.complete) index[*id] = &r;
            // Picks the run up again after a gap: in 1, 2, 5, 6 the 5 is reported and the 6 is
            // not. The maximum keeps a late small id from moving the expected number back: after
            // 5, a 3 is reported and 6 is still expected.
            expected = std::max(expected, *id + 1);
        }
        return {index, whole};
    }

    void CheckCount(const std::string& file, std::size_t count, std::size_t minimum, const std::string& what) {
        if (count < minimum && !missing_.count(file)) {
            Refuse(file, 1, std::to_string(count) + " " + what + ", at least " + std::to_string(minimum) + " needed");
        }
    }

    // Both limits are allowed values. An empty result means the problem has already been reported,
    // so callers can simply skip the value.
    std::optional<long long> Number(const std::string& file, const Row& r, std::size_t column, const std::string& what,
                                    long long lo, long long hi) {
        auto v = ParseNumber(r[column]);
        if (!v) {
            Refuse(file, r.line, what + " " + Quoted(r[column]) + " is not a plain decimal number");
            return std::nullopt;
        }
        if (*v < lo || *v > hi) {
            Refuse(file, r.line,
                   what + " " + r[column] + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
            return std::nullopt;
        }
        return v;
    }

    void CheckNotEmpty(const std::string& file, const Row& r, std::size_t column, const std::string& what) {
        if (r[column].empty()) Refuse(file, r.line, what + " is empty");
    }

    // Later rows whose key repeats an earlier row's are refused.
    template <typename KeyOf>
    void CheckUnique(const std::string& file, const Rows& rows, const std::string& what, KeyOf keyOf) {
        std::map<std::string, std::size_t> seen;
        for (const Row* r : Complete(rows)) {
            std::string key = keyOf(*r);
            auto [it, inserted] = seen.emplace(key, r->line);
            if (!inserted) {
                Refuse(file, r->line,
                       "duplicate " + what + " " + Quoted(key) + " (line " + std::to_string(it->second) + ")");
            }
        }
    }

    // Every group from 1 to `groups` must exist and hold two different values, or the
    // hardcore draw of that group never ends.
    void CheckGroups(const std::string& file, const Rows& rows, std::size_t groupColumn, std::size_t valueColumn,
                     long long groups) {
        // Without this an unreadable table would be reported once more for each group.
        if (missing_.count(file)) return;
        std::map<long long, std::set<std::string>> values;
        std::map<long long, std::size_t> firstLine;
        for (const Row* r : Complete(rows)) {
            auto g = Number(file, *r, groupColumn, "group", 1, groups);
            if (!g) continue;
            // A set of texts, so two rows with the same value count once and do not make a pair.
            values[*g].insert((*r)[valueColumn]);
            firstLine.emplace(*g, r->line);
        }
        for (long long g = 1; g <= groups; ++g) {
            // The lookup creates an empty set for a group without rows, which the message below
            // tells apart from a group with one value.
            if (values[g].size() >= 2) continue;
            std::size_t line = firstLine.count(g) ? firstLine[g] : 1;
            Refuse(file, line,
                   "group " + std::to_string(g) +
                       (values[g].empty() ? " has no rows" : " has only one value (" + *values[g].begin() + ")") +
                       ", a pair needs two different values");
        }
    }

    void CheckCars() {
        // Stored in the member before indexing, because carIds_ points into these rows for the
        // rest of the run.
        cars_ = Load(kCars, {"id", "name", "year", "hp", "brand"});
        auto [ids, whole] = CheckIds(kCars, cars_, 1);
        carIds_ = std::move(ids);
        // Incomplete rows are missing from the index, so a single short row is enough to hold back
        // the comparisons, even when the ids run without a gap.
        carIdsWhole_ = whole && carIds_.size() == cars_.size();
        CheckCount(kCars, cars_.size(), limits_.cars, "cars");
        std::map<std::string, std::size_t> brandRows;
        for (const Row* r : Complete(cars_)) {
            CheckNotEmpty(kCars, *r, 1, "name");
            Number(kCars, *r, 2, "year", 1885, 2030);
            Number(kCars, *r, 3, "hp", 1, 3000);
            if ((*r)[4].empty() || HasLowercaseAscii((*r)[4])) {
                Refuse(kCars, r->line, "brand " + Quoted((*r)[4]) + " must be written in capitals");
            }
            // Counted by exact spelling, so a brand written in mixed case does not add to the one
            // in capitals.
            ++brandRows[(*r)[4]];
        }
        CheckUnique(kCars, cars_, "car", [](const Row& r) { return r[1]; });
        if (missing_.count(kCars)) return;
        for (const auto& brand : kNamedBrands) {
            // The lookup gives 0 for a brand with no cars at all, which is then reported like one
            // with too few.
            if (brandRows[brand] < limits_.brandRows) {
                Refuse(kCars, 1,
                       "brand " + brand + " has " + std::to_string(brandRows[brand]) + " cars, at least " +
                           std::to_string(limits_.brandRows) + " needed");
            }
        }
    }

    // Null for an id that is unknown or whose row is incomplete.
    const Row* Car(long long id) const {
        auto it = carIds_.find(id);
        return it == carIds_.end() ? nullptr : it->second;
    }

    // Checks a table that repeats the general table's cars id by id. Comparing row by row
    // only makes sense while the general table's ids are whole; otherwise that table's
    // own problems are the ones to fix first. Returns whether to compare.
    bool CheckSameIds(const std::string& file, const Rows& rows, const IdIndex& ids) {
        if (!carIdsWhole_ || missing_.count(file)) return false;
        for (const auto& [id, r] : ids) {
            if (!Car(id)) Refuse(file, r->line, "id " + (*r)[0] + " is not a car of " + kCars);
        }
        // Finds a table that simply ends early: ids 1 to 40 beside 50 cars are all known, and only
        // the number of rows differs. The last row's line is used, so there has to be one.
        if (!rows.empty() && rows.size() != cars_.size()) {
            Refuse(file, rows.back().line,
                   std::to_string(rows.size()) + " rows, " + kCars + " has " + std::to_string(cars_.size()));
        }
        return true;
    }

    void CheckModels() {
        auto rows = Load(kModels, {"id", "name", "year"});
        auto [ids, whole] = CheckIds(kModels, rows, 1);
        for (const Row* r : Complete(rows)) CheckNotEmpty(kModels, *r, 1, "name");
        // A broken run of the table's own ids ends the check here, before ids are compared, since
        // one shifted row would otherwise bring a message for each row after it.
        if (!whole || !CheckSameIds(kModels, rows, ids)) return;
        for (const auto& [id, r] : ids) {
            const Row* car = Car(id);
            // CheckSameIds has already reported this id.
            if (!car) continue;
            // The model has to appear letter for letter inside the car's full name. The test for
            // an empty name is needed because an empty text is found in any other.
            if ((*r)[1].empty() || (*car)[1].find((*r)[1]) == std::string::npos) {
                Refuse(
                    kModels, r->line,
                    "model " + Quoted((*r)[1]) + " is not part of car " + std::to_string(id) + " " + Quoted((*car)[1]));
            }
            if ((*r)[2] != (*car)[2]) {
                Refuse(kModels, r->line,
                       "year " + (*r)[2] + " differs from car " + std::to_string(id) + " (" + (*car)[2] + ")");
            }
        }
    }

    void CheckPower() {
        auto rows = Load(kPower, {"id", "name", "year", "hp", "brand", "group"});
        auto [ids, whole] = CheckIds(kPower, rows, 1);
        for (const Row* r : Complete(rows)) Number(kPower, *r, 3, "hp", 1, 3000);
        // Groups are about different hp values, column 3, and do not need the car table, so they
        // are checked even when the comparison below is skipped.
        CheckGroups(kPower, rows, 5, 3, 11);
        if (!whole || !CheckSameIds(kPower, rows, ids)) return;
        static const char* kColumns[] = {"id", "name", "year", "hp", "brand"};
        for (const auto& [id, r] : ids) {
            const Row* car = Car(id);
            if (!car) continue;
            // Starts after the id, which already matched, and stops before the group, which the
            // car table does not have.
            for (std::size_t c = 1; c < 5; ++c) {
                if ((*r)[c] != (*car)[c]) {
                    Refuse(kPower, r->line,
                           std::string(kColumns[c]) + " " + Quoted((*r)[c]) + " disagrees with " + kCars + " line " +
                               std::to_string(car->line) + " (" + Quoted((*car)[c]) + ")");
                }
            }
        }
    }

    void CheckStyles() {
        auto rows = Load(kStyles, {"id", "body", "country", "era", "doors", "engine"});
        auto [ids, whole] = CheckIds(kStyles, rows, 1);
        static const std::set<std::string> engines = {"front", "mid", "rear"};
        for (const Row* r : Complete(rows)) {
            if (!kBodies.count((*r)[1])) {
                Refuse(kStyles, r->line, "body " + Quoted((*r)[1]) + " is not known");
            }
            if (!IsCountryCode((*r)[2])) {
                Refuse(kStyles, r->line, "country " + Quoted((*r)[2]) + " is not a two-letter code");
            }
            Number(kStyles, *r, 3, "era", 1880, 2030);
            // Side doors the picture shows: a coupe's two or a saloon's four.
            auto doors = ParseNumber((*r)[4]);
            if (!doors || (*doors != 2 && *doors != 4)) {
                Refuse(kStyles, r->line, "doors " + Quoted((*r)[4]) + " is neither 2 nor 4");
            }
            if (!engines.count((*r)[5])) {
                Refuse(kStyles, r->line, "engine " + Quoted((*r)[5]) + " is not front, mid or rear");
            }
        }
        if (!whole || !CheckSameIds(kStyles, rows, ids)) return;
        for (const auto& [id, r] : ids) {
            const Row* car = Car(id);
            auto era = ParseNumber((*r)[3]);
            // An id that is not in the car table gives no year, which skips the comparison and
            // keeps the message from reading a null car.
            auto year = car ? ParseNumber((*car)[2]) : std::nullopt;
            // Whole-number division drops the last digit: a car of 1967 needs the era 1960.
            if (era && year && *era != *year / 10 * 10) {
                Refuse(kStyles, r->line, "era " + (*r)[3] + " does not hold the car's year " + (*car)[2]);
            }
        }
    }

    void CheckLaps() {
        auto rows = Load(kLaps, {"id", "name", "year", "time", "group"});
        // The result is not used: these ids number the laps and do not refer to the car table.
        CheckIds(kLaps, rows, 1);
        CheckCount(kLaps, rows.size(), limits_.laps, "lap times");
        for (const Row* r : Complete(rows)) {
            CheckNotEmpty(kLaps, *r, 1, "name");
            Number(kLaps, *r, 2, "year", 1885, 2030);
            // minutes * 100 + seconds
            if (auto t = Number(kLaps, *r, 3, "time", 500, 1500); t && *t % 100 >= 60) {
                // The range alone would let 775 through, which is 7 minutes and 75 seconds; 759
                // passes both tests.
                Refuse(kLaps, r->line, "time " + (*r)[3] + " has " + std::to_string(*t % 100) + " seconds");
            }
        }
        // Name and year together form the key, so the same name may return with another year.
        CheckUnique(kLaps, rows, "car", [](const Row& r) { return r[1] + " " + r[2]; });
        CheckGroups(kLaps, rows, 4, 3, 4);
    }

    void CheckAccelerations() {
        auto rows = Load(kAccel, {"id", "img", "name", "year", "time", "group"});
        CheckIds(kAccel, rows, 1);
        CheckCount(kAccel, rows.size(), limits_.accelerations, "acceleration times");
        for (const Row* r : Complete(rows)) {
            Number(kAccel, *r, 4, "time", 10, 300);
            // Leaves out the comparison with the car table alone; the time above is checked in
            // either case.
            if (!carIdsWhole_) continue;
            auto img = ParseNumber((*r)[1]);
            // img is the id of a row in the car table. Unreadable and unknown ids both end up as
            // null and share one message.
            const Row* car = img ? Car(*img) : nullptr;
            if (!car) {
                Refuse(kAccel, r->line, "img " + Quoted((*r)[1]) + " is not a car of " + kCars);
            } else if ((*r)[2] != (*car)[1] || (*r)[3] != (*car)[2]) {
                Refuse(kAccel, r->line,
                       Quoted((*r)[2]) + " " + (*r)[3] + " is not car " + (*r)[1] + " of " + kCars + " (" +
                           Quoted((*car)[1]) + " " + (*car)[2] + ")");
            }
        }
        CheckUnique(kAccel, rows, "car", [](const Row& r) { return r[2] + " " + r[3]; });
        // The two different values that a group needs are times here, column 4, in groups 1 to 5.
        CheckGroups(kAccel, rows, 5, 4, 5);
    }

    void CheckLogos() {
        auto rows = Load(kLogos, {"id", "mark", "country", "icon"});
        CheckIds(kLogos, rows, 1);
        CheckCount(kLogos, rows.size(), limits_.logos, "logos");
        for (const Row* r : Complete(rows)) {
            CheckNotEmpty(kLogos, *r, 1, "mark");
            if (!IsCountryCode((*r)[2])) {
                Refuse(kLogos, r->line, "country " + Quoted((*r)[2]) + " is not a two-letter code");
            }
            // The icon names a file of the icon package; nothing but a plain name may.
            const std::string& icon = (*r)[3];
            // all_of is true for an empty text, hence the separate test. Dots and slashes are
            // refused too, so the value cannot carry an extension or a path.
            bool plain = !icon.empty() && std::all_of(icon.begin(), icon.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            });
            if (!plain) {
                Refuse(kLogos, r->line, "icon " + Quoted(icon) + " is not a mark name (lower-case letters and digits)");
            }
        }
        CheckUnique(kLogos, rows, "brand", [](const Row& r) { return r[1]; });
        // Checked apart from the brand, because two differently named brands could still point to
        // the same icon.
        CheckUnique(kLogos, rows, "icon", [](const Row& r) { return r[3]; });
    }

    void CheckCollection() {
        static const std::vector<std::string> header = {"id",      "name",    "year",    "text_en",
                                                        "text_ru", "text_de", "text_it", "text_es",
                                                        "text_pt", "text_jp", "text_fr"};
        auto rows = Load(kCollection, header);
        // Album cards count from 0, unlike the other tables, which start at 1.
        CheckIds(kCollection, rows, 0);
        // An exact number instead of a minimum: a card too many is refused as well.
        if (rows.size() != 36 && !missing_.count(kCollection)) {
            Refuse(kCollection, 1, std::to_string(rows.size()) + " cards, the album has 36 (ids 0..35)");
        }
        for (const Row* r : Complete(rows)) {
            CheckNotEmpty(kCollection, *r, 1, "name");
            Number(kCollection, *r, 2, "year", 1885, 2030);
            // From column 3 on there is one text per language, and the header's name tells which
            // one is absent, as in: card 4 has no text_de.
            for (std::size_t c = 3; c < header.size(); ++c) {
                if ((*r)[c].empty()) Refuse(kCollection, r->line, "card " + (*r)[0] + " has no " + header[c]);
            }
        }
        CheckUnique(kCollection, rows, "card", [](const Row& r) { return r[1]; });
    }

    // The file is a plain list with one code per line, not a CSV table. Repeated codes merge
    // without a message.
    std::set<std::string> LoadFlags() {
        std::set<std::string> codes;
        auto text = read_(kFlags);
        if (!text) {
            Refuse(kFlags, 1, "cannot be read");
            return codes;
        }
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line)) {
            // Takes out blanks, tabs and carriage returns anywhere in the line, so a file with
            // Windows line ends gives the same codes.
            line.erase(
                std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r' || c == '\t'; }),
                line.end());
            if (!line.empty()) codes.insert(line);
        }
        return codes;
    }

    void CheckOpponents() {
        auto rows = Load(kOpponents, {"id", "name", "country"});
        CheckIds(kOpponents, rows, 1);
        CheckCount(kOpponents, rows.size(), limits_.opponents, "opponents");
        auto flags = LoadFlags();
        for (const Row* r : Complete(rows)) {
            CheckNotEmpty(kOpponents, *r, 1, "name");
            // With no codes loaded this test is skipped, or each opponent would be reported for
            // what is one problem with the flag file.
            if (!flags.empty() && !flags.count((*r)[2])) {
                Refuse(kOpponents, r->line,
                       "country " + Quoted((*r)[2]) + " has no flag picture (not in " + kFlags + ")");
            }
        }
        CheckUnique(kOpponents, rows, "name", [](const Row& r) { return r[1]; });
    }

    void CheckRace() {
        std::vector<std::string> garageHeader = {"id", "name", "price", "hp", "sell_price"};
        // Adds a price and an hp column for three stages of each part, in the order price_comp_1,
        // hp_comp_1, price_comp_2 and so on. With the five above that makes 23 columns.
        for (const char* part : {"comp", "vorna", "exhaust"}) {
            for (int n = 1; n <= 3; ++n) {
                garageHeader.push_back(std::string("price_") + part + "_" + std::to_string(n));
                garageHeader.push_back(std::string("hp_") + part + "_" + std::to_string(n));
            }
        }
        auto garage = Load(kGarage, garageHeader);
        CheckIds(kGarage, garage, 1);
        CheckCount(kGarage, garage.size(), 1, "garage cars");
        for (const Row* r : Complete(garage)) {
            CheckNotEmpty(kGarage, *r, 1, "name");
            // From the price on all columns are numbers with the same limits, and the header
            // supplies the name for the message. Zero is allowed.
            for (std::size_t c = 2; c < garageHeader.size(); ++c) {
                Number(kGarage, *r, c, garageHeader[c], 0, 10000000);
            }
        }

        // The race expects levels 1 to 50.
        auto levels = Load(kRaceLevels, {"id", "levelMode"});
        CheckIds(kRaceLevels, levels, 1);
        CheckCount(kRaceLevels, levels.size(), 50, "race levels");
        for (const Row* r : Complete(levels)) Number(kRaceLevels, *r, 1, "levelMode", 1, 9);

        auto enemies = Load(kRaceEnemies, {"id", "name", "hp", "loot"});
        CheckIds(kRaceEnemies, enemies, 1);
        CheckCount(kRaceEnemies, enemies.size(), 1, "race opponents");
        for (const Row* r : Complete(enemies)) {
            CheckNotEmpty(kRaceEnemies, *r, 1, "name");
            Number(kRaceEnemies, *r, 2, "hp", 0, 3000);
            Number(kRaceEnemies, *r, 3, "loot", 0, 1000000);
        }

        auto names = Load(kRaceNames, {"id", "name"});
        CheckIds(kRaceNames, names, 1);
        CheckCount(kRaceNames, names.size(), 1, "race driver names");
        for (const Row* r : Complete(names)) CheckNotEmpty(kRaceNames, *r, 1, "name");
    }

    void CheckPhrases() {
        std::vector<std::string> header = {"key"};
        header.insert(header.end(), kLanguages.begin(), kLanguages.end());
        auto rows = Load(kPhrases, header);
        // Filled from complete rows, so a required phrase in a row of the wrong length is reported
        // twice: for its length and as missing.
        std::set<std::string> keys;
        for (const Row* r : Complete(rows)) {
            if ((*r)[0].empty()) {
                Refuse(kPhrases, r->line, "phrase without a key");
                // An empty key is left out of the key set, and its texts are not checked, since
                // there is no name to report them under.
                continue;
            }
            keys.insert((*r)[0]);
            for (std::size_t c = 1; c < header.size(); ++c) {
                if ((*r)[c].empty()) {
                    Refuse(kPhrases, r->line, "phrase " + Quoted((*r)[0]) + " has no " + header[c] + " text");
                }
            }
        }
        CheckUnique(kPhrases, rows, "phrase", [](const Row& r) { return r[0]; });
        if (missing_.count(kPhrases)) return;
        for (const auto& key : kRequiredPhrases) {
            if (!keys.count(key)) Refuse(kPhrases, 1, "phrase " + Quoted(key) + " is missing");
        }
    }

    // A reference, so the reader has to outlive the Checker.
    const FileReader& read_;
    Limits limits_;
    std::vector<Problem> problems_;
    std::set<std::string> missing_;
    Rows cars_;
    // Points into cars_, which must not change once this is filled.
    IdIndex carIds_;
    bool carIdsWhole_ = false;
};

}  // namespace

FileReader ReadFromDirectory(std::filesystem::path root) {
    // The returned function owns its copy of the root, so it can outlive the call that made it.
    return [root = std::move(root)](const std::string& path) -> std::optional<std::string> {
        // Binary mode keeps the bytes as they are, without translating line ends.
        std::ifstream in(root / path, std::ios::binary);
        // No value means the file could not be opened. An existing empty file gives an empty text
        // instead, so Load can report the two differently.
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

// The temporary Checker lives until the end of this statement, within the life of the reader it
// refers to.
std::vector<Problem> CheckAssets(const FileReader& read, const Limits& limits) { return Checker(read, limits).Run(); }

// Gives the form that many compilers use, for example: tables/cars.csv:12: name is empty.
std::string Format(const Problem& problem) {
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.message;
}

}  // namespace vorna::check
