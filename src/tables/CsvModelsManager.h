// Model designations without the maker ("M3 (E30)"), by the general table's ids.
#pragma once

#include "tables/CsvTable.h"

namespace vorna {

struct CsvModelsRow {
    std::string id, name, year;
};

// The base is a template over this class, so the rows, index and `instance` are its own and not
// shared with other tables.
class CsvModelsManager : public CsvTable<CsvModelsManager, CsvModelsRow> {
    VORNA_COMPONENT(CsvModelsManager)
public:
    TextAsset Csv_models;
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv_models);
    }
    void LoadCsv(const TextAsset& resource) {
        // A record needs three values; further ones are ignored.
        LoadRecords(resource, 3, [](const CsvRecord& v) { return Row{v[0], v[1], v[2]}; });
    }
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(name)
    VORNA_TABLE_LOOKUP(year)
};

// The brand behind each logo question.
struct CsvLogosRow {
    std::string id, mark, country;
};

class CsvLogosManager : public CsvTable<CsvLogosManager, CsvLogosRow> {
    VORNA_COMPONENT(CsvLogosManager)
public:
    TextAsset Csv;
    // Loading replaces the static rows, so row pointers kept from an earlier lookup are no longer
    // valid afterwards.
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv);
    }
    void LoadCsv(const TextAsset& resource) {
        // Same three-column shape as the models, but the second and third values are the mark and
        // the country.
        LoadRecords(resource, 3, [](const CsvRecord& v) { return Row{v[0], v[1], v[2]}; });
    }
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(mark)
    VORNA_TABLE_LOOKUP(country)
};

}  // namespace vorna
