/*
 * Reads the CSV tables and the flag list of one directory into a single Tables value. LoadTable
 * splits a file into trimmed fields with their line numbers, Table::Get finds a field by its
 * header name, and LoadTables converts the fields row by row. A missing file, column or field
 * reads as empty, so optional numbers become 0 while a row without a usable id is dropped. A bad
 * row never stops the load; where it is reported, Warn writes it to stderr.
 */
#include "Tables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace gen {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

void Warn(const std::string& file, int line, const std::string& message) {
    // One lock shared by all callers keeps messages from different threads from mixing. A line of
    // 0 or less leaves the number out.
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    if (line > 0) {
        std::fprintf(stderr, "gen_assets: %s:%d: %s\n", file.c_str(), line, message.c_str());
    } else {
        std::fprintf(stderr, "gen_assets: %s: %s\n", file.c_str(), message.c_str());
    }
}

// Works on one line at a time, so a quoted field cannot contain a line break. The text
// a,"b,""c""",d gives three fields: a, then b,"c", then d. An empty line gives one empty field,
// and an unclosed quote takes in the rest of the line, commas included.
std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::optional<int> ParseInt(const std::string& s) {
    std::string t = Trim(s);
    if (t.empty()) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number that fits an int: "12a", "+5" and an overflowing value all
    // give nothing, while " 12 " gives 12.
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// The match is exact and case-sensitive, and the first of two equal names wins.
int Table::Column(const std::string& name) const {
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Table::Get(const TableRow& row, const std::string& name) const {
    int c = Column(name);
    // A row shorter than the header is treated like one with an empty field.
    if (c < 0 || static_cast<size_t>(c) >= row.fields.size()) return "";
    return row.fields[static_cast<size_t>(c)];
}

Table LoadTable(const std::string& path) {
    Table t;
    t.file = path;
    std::ifstream in(path, std::ios::binary);
    // A missing file is not reported here; present stays false and there are no rows.
    if (!in) return t;
    t.present = true;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF) text.erase(0, 3);  // BOM
    std::string line;
    int lineNo = 0;
    size_t pos = 0;
    // The position may equal the size once, which reads an empty last line that is then skipped;
    // after that, end + 1 passes the size and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        line = text.substr(pos, end - pos);
        ++lineNo;
        // Counts CR LF as one line end, so the line numbers in warnings match an editor's. A lone
        // CR or LF also ends a line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;
        if (Trim(line).empty()) continue;
        auto fields = SplitCsvLine(line);
        for (auto& f : fields) f = Trim(f);
        // The first line that is not blank is the header. SplitCsvLine returns at least one field,
        // so this branch is taken once.
        if (t.header.empty()) {
            t.header = fields;
        } else {
            t.rows.push_back({lineNo, fields});
        }
    }
    return t;
}

Tables LoadTables(const std::string& dir) {
    Tables out;
    std::set<int> seen;

    Table cars = LoadTable(dir + "/cars.csv");
    for (const auto& row : cars.rows) {
        auto id = ParseInt(cars.Get(row, "id"));
        if (!id || *id <= 0) {
            Warn(cars.file, row.line, "skipped: no valid id");
            continue;
        }
        // For cars the first row with an id is kept and later ones are dropped.
        if (!seen.insert(*id).second) {
            Warn(cars.file, row.line, "skipped: id " + std::to_string(*id) + " repeated");
            continue;
        }
        CarRow c;
        c.id = *id;
        c.name = cars.Get(row, "name");
        c.year = ParseInt(cars.Get(row, "year")).value_or(0);
        c.hp = ParseInt(cars.Get(row, "hp")).value_or(0);
        out.cars.push_back(c);
    }

    Table styles = LoadTable(dir + "/car_styles.csv");
    for (const auto& row : styles.rows) {
        auto id = ParseInt(styles.Get(row, "id"));
        if (!id) {
            Warn(styles.file, row.line, "skipped: no valid id");
            continue;
        }
        StyleRow s;
        s.body = styles.Get(row, "body");
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes beyond ASCII can be.
        std::transform(s.body.begin(), s.body.end(), s.body.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        s.country = styles.Get(row, "country");
        std::string era = styles.Get(row, "era");
        s.era = ParseInt(era).value_or(0);
        // An empty era quietly means 0; text that is not a number also gives 0, but with a
        // warning.
        if (!era.empty() && !ParseInt(era)) Warn(styles.file, row.line, "era '" + era + "' is not a number");
        s.doors = ParseInt(styles.Get(row, "doors")).value_or(0);
        s.engine = styles.Get(row, "engine");
        s.line = row.line;
        // Unlike cars, a repeated id here replaces the earlier row without a warning.
        out.styles[*id] = s;
    }

    Table laps = LoadTable(dir + "/compare_nurburgring.csv");
    // The set is shared with the cars above; without clearing it, each lap row for a known car
    // would count as a repeat.
    seen.clear();
    for (const auto& row : laps.rows) {
        auto id = ParseInt(laps.Get(row, "id"));
        // The order of the tests matters: the id is read and inserted only once it is known to be
        // valid.
        if (!id || *id <= 0 || !seen.insert(*id).second) {
            Warn(laps.file, row.line, "skipped: no valid or a repeated id");
            continue;
        }
        out.laps.push_back({*id, laps.Get(row, "name"), ParseInt(laps.Get(row, "year")).value_or(0)});
        // A row without a readable time still stays in laps but gets no entry in lapTimes.
        if (auto t = ParseInt(laps.Get(row, "time"))) out.lapTimes[*id] = *t;
    }

    Table cards = LoadTable(dir + "/collection.csv");
    for (const auto& row : cards.rows) {
        auto id = ParseInt(cards.Get(row, "id"));
        // Id 0 is accepted here, unlike in the car tables, and repeated ids are kept.
        if (!id || *id < 0) {
            Warn(cards.file, row.line, "skipped: no valid id");
            continue;
        }
        out.cards.push_back({*id, cards.Get(row, "name"), ParseInt(cards.Get(row, "year")).value_or(0)});
    }

    // Both files share one layout, so a single loop fills the two lists. Repeated ids are kept,
    // and the 0 stands for the year, which is not read from them.
    for (auto [file, list] :
         {std::pair{"/garage.csv", &out.garageCars}, std::pair{"/race_enemies.csv", &out.raceEnemies}}) {
        Table race = LoadTable(dir + file);
        for (const auto& row : race.rows) {
            auto id = ParseInt(race.Get(row, "id"));
            if (!id || *id <= 0) {
                Warn(race.file, row.line, "skipped: no valid id");
                continue;
            }
            list->push_back({*id, race.Get(row, "name"), 0, ParseInt(race.Get(row, "hp")).value_or(0)});
        }
    }

    Table logos = LoadTable(dir + "/logos.csv");
    int maxLogo = 0;
    for (const auto& row : logos.rows) {
        auto id = ParseInt(logos.Get(row, "id"));
        if (!id || *id <= 0) continue;
        maxLogo = std::max(maxLogo, *id);
        out.logos.push_back({*id, logos.Get(row, "mark"), logos.Get(row, "icon"), row.line});
    }
    // The highest id, not the number of rows: ids 1, 2 and 5 give 5.
    out.logoCount = maxLogo;

    std::ifstream flags(dir + "/flag_codes.txt");
    std::string line;
    while (std::getline(flags, line)) {
        // Trimming also removes the CR that getline leaves on files with CR LF line ends.
        line = Trim(line);
        if (!line.empty() && line[0] != '#') out.flagCodes.push_back(line);
    }
    return out;
}

}  // namespace gen
