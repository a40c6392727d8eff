// Reading the game's tables for the generator. The tables are edited by hand, so a bad
// row costs a warning and its picture, never the build.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gen {

struct TableRow {
    int line = 0;
    std::vector<std::string> fields;
};

struct Table {
    std::string file;
    bool present = false;
    std::vector<std::string> header;
    std::vector<TableRow> rows;

    int Column(const std::string& name) const;  // -1 when absent
    // Field of a row by column name, empty when missing.
    std::string Get(const TableRow& row, const std::string& name) const;
};

Table LoadTable(const std::string& path);
std::vector<std::string> SplitCsvLine(const std::string& line);
std::optional<int> ParseInt(const std::string& s);
void Warn(const std::string& file, int line, const std::string& message);

struct CarRow {
    int id = 0;
    std::string name;
    int year = 0;
    int hp = 0;
};

struct StyleRow {
    std::string body;
    std::string country;
    int era = 0;
    int doors = 0;       // 2 or 4 side doors; 0 when the table does not say
    std::string engine;  // front, mid, rear; empty when the table does not say
    int line = 0;
};

struct NamedRow {  // the lap-time and card tables: an id, a car name, a year
    int id = 0;
    std::string name;
    int year = 0;
};

struct LogoRow {
    int id = 0;
    std::string mark;
    std::string icon;  // the mark's name in the icon package
    int line = 0;
};

struct Tables {
    std::vector<CarRow> cars;            // empty when cars.csv is missing
    std::map<int, StyleRow> styles;      // by car id
    std::vector<NamedRow> laps;          // compare_nurburgring.csv, with time kept in hp's place
    std::map<int, int> lapTimes;         // id -> minutes*100+seconds
    std::vector<NamedRow> cards;         // collection.csv
    std::vector<CarRow> garageCars;      // garage.csv (no year)
    std::vector<CarRow> raceEnemies;     // race_enemies.csv, one car per race level
    int logoCount = 0;                   // highest id of logos.csv
    std::vector<LogoRow> logos;          // logos.csv
    std::vector<std::string> flagCodes;  // flag_codes.txt
};

Tables LoadTables(const std::string& dir);

}  // namespace gen
