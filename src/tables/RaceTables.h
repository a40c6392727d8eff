// The four tables of the drag race: garage parts, race levels, computer cars and their names.
#pragma once

#include "tables/CsvTable.h"

namespace vorna {

// Garage data stays as text in every column, and the members stand in the order of the CSV
// columns, because LoadCsv fills the row by position. All 23 are strings, so swapping two of them
// still compiles and silently puts values under the wrong names.
struct CsvGarageRow {
    std::string id, name, price, hp, sell_price, price_comp_1, hp_comp_1, price_comp_2, hp_comp_2, price_comp_3,
        hp_comp_3, price_vorna_1, hp_vorna_1, price_vorna_2, hp_vorna_2, price_vorna_3, hp_vorna_3, price_exhaust_1,
        hp_exhaust_1, price_exhaust_2, hp_exhaust_2, price_exhaust_3, hp_exhaust_3;
};

// Passing the class itself to CsvTable gives each table its own instantiation of the base, so
// static members of one table are not shared with another.
class CsvGarageManager : public CsvTable<CsvGarageManager, CsvGarageRow> {
    VORNA_COMPONENT(CsvGarageManager)
public:
    TextAsset Csv_garage;
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv_garage);
    }
    void LoadCsv(const TextAsset& resource) {
        // The count must match the initializer: 23 columns are read as v[0] to v[22]. A new column
        // needs a member in the row, a higher count, one more index here and a lookup below.
        LoadRecords(resource, 23, [](const CsvRecord& v) {
            return Row{v[0],  v[1],  v[2],  v[3],  v[4],  v[5],  v[6],  v[7],  v[8],  v[9],  v[10], v[11],
                       v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22]};
        });
    }
    // The macro argument must be spelled exactly like a member of the row.
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(name)
    VORNA_TABLE_LOOKUP(price)
    VORNA_TABLE_LOOKUP(hp)
    VORNA_TABLE_LOOKUP(sell_price)
    VORNA_TABLE_LOOKUP(price_comp_1)
    VORNA_TABLE_LOOKUP(hp_comp_1)
    VORNA_TABLE_LOOKUP(price_comp_2)
    VORNA_TABLE_LOOKUP(hp_comp_2)
    VORNA_TABLE_LOOKUP(price_comp_3)
    VORNA_TABLE_LOOKUP(hp_comp_3)
    VORNA_TABLE_LOOKUP(price_vorna_1)
    VORNA_TABLE_LOOKUP(hp_vorna_1)
    VORNA_TABLE_LOOKUP(price_vorna_2)
    VORNA_TABLE_LOOKUP(hp_vorna_2)
    VORNA_TABLE_LOOKUP(price_vorna_3)
    VORNA_TABLE_LOOKUP(hp_vorna_3)
    VORNA_TABLE_LOOKUP(price_exhaust_1)
    VORNA_TABLE_LOOKUP(hp_exhaust_1)
    VORNA_TABLE_LOOKUP(price_exhaust_2)
    VORNA_TABLE_LOOKUP(hp_exhaust_2)
    VORNA_TABLE_LOOKUP(price_exhaust_3)
    VORNA_TABLE_LOOKUP(hp_exhaust_3)
};

// Two columns, filled by position as in the garage row.
struct CsvLevelRow {
    std::string id, levelMode;
};

class CsvLevelManager : public CsvTable<CsvLevelManager, CsvLevelRow> {
    VORNA_COMPONENT(CsvLevelManager)
public:
    TextAsset Csv_1;
    void Awake() override {
        ClaimInstance();
        LoadCsv_1(Csv_1);
    }
    void LoadCsv_1(const TextAsset& resource) {
        // The count 2 covers v[0] and v[1], the highest index read.
        LoadRecords(resource, 2, [](const CsvRecord& v) { return Row{v[0], v[1]}; });
    }
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(levelMode)
};

// The last column is called loot here, where the garage row has sell_price, so the sell-price
// lookups below are written by hand instead of through the macro.
struct CsvEnemyRow {
    std::string id, name, hp, loot;
};

class CsvEnemyManager : public CsvTable<CsvEnemyManager, CsvEnemyRow> {
    VORNA_COMPONENT(CsvEnemyManager)
public:
    TextAsset Csv_enemy;
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv_enemy);
    }
    void LoadCsv(const TextAsset& resource) {
        // Column order is id, name, hp, loot; v[3] is the one the sell-price lookups search.
        LoadRecords(resource, 4, [](const CsvRecord& v) { return Row{v[0], v[1], v[2], v[3]}; });
    }
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(name)
    VORNA_TABLE_LOOKUP(hp)
    // The loot column answers the sell-price lookups.
    static const Row* Find_sell_price(std::string_view v) { return FindBy(&Row::loot, v); }
    // The vector holds pointers to rows, not copies, so a result must not be used after the rows
    // it points to are gone.
    static std::vector<const Row*> FindAll_sell_price(std::string_view v) { return FindAllBy(&Row::loot, v); }
};

// Same shape as a level row but a separate type, so the two cannot be mixed up by the compiler.
struct CsvEnemyNameRow {
    std::string id, name;
};

class CsvEnemyName : public CsvTable<CsvEnemyName, CsvEnemyNameRow> {
    VORNA_COMPONENT(CsvEnemyName)
public:
    TextAsset Csv_name;
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv_name);
    }
    void LoadCsv(const TextAsset& resource) {
        LoadRecords(resource, 2, [](const CsvRecord& v) { return Row{v[0], v[1]}; });
    }
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(name)
};

}  // namespace vorna
