// The 36 collection cards with their descriptions in the eight languages.
#pragma once

#include "tables/CsvTable.h"

namespace vorna {

// Members are filled by position, so their order must match the columns of the resource.
struct CsvCollectionRow {
    std::string id, name, year, text_en, text_ru, text_de, text_it, text_es, text_pt, text_jp, text_fr;
};

class CSVCollectionManager : public CsvTable<CSVCollectionManager, CsvCollectionRow> {
    VORNA_COMPONENT(CSVCollectionManager)
public:
    TextAsset Csv_collection;
    void Awake() override {
        // Claiming does not decide who loads: a second live component leaves `instance` alone but
        // still refills the shared rows.
        ClaimInstance();
        LoadCsv(Csv_collection);
    }
    void LoadCsv(const TextAsset& resource) {
        // All 11 columns are required; a record with 10 values is skipped, while values beyond the
        // eleventh are ignored.
        LoadRecords(resource, 11, [](const CsvRecord& v) {
            return Row{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
        });
    }
    // Id lookups go through the hash index; the other columns are scanned from the first row.
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(name)
    static std::vector<const Row*> FindAll_year(std::string_view v) { return FindAllBy(&Row::year, v); }
    // The text lookups need an exact match of the whole description and return the first such row,
    // or null.
    static const Row* Find_text_en(std::string_view v) { return FindBy(&Row::text_en, v); }
    static const Row* Find_text_ru(std::string_view v) { return FindBy(&Row::text_ru, v); }
    static const Row* Find_text_de(std::string_view v) { return FindBy(&Row::text_de, v); }
    static const Row* Find_text_it(std::string_view v) { return FindBy(&Row::text_it, v); }
    static const Row* Find_text_es(std::string_view v) { return FindBy(&Row::text_es, v); }
    static const Row* Find_text_pt(std::string_view v) { return FindBy(&Row::text_pt, v); }
    static const Row* Find_text_jp(std::string_view v) { return FindBy(&Row::text_jp, v); }
    static const Row* Find_text_fr(std::string_view v) { return FindBy(&Row::text_fr, v); }
};

}  // namespace vorna
