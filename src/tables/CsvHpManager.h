// The general car table: id, name, year, power and brand of every car the quizzes draw.
#pragma once

#include "tables/CsvTable.h"

namespace vorna {

struct CsvHpRow {
    std::string id, img, name, year, hp, brand;
};

class CsvHpManager : public CsvTable<CsvHpManager, CsvHpRow> {
    VORNA_COMPONENT(CsvHpManager)
public:
    TextAsset Csv;
    void Awake() override {
        ClaimInstance();
        LoadCsv(Csv);
    }
    void LoadCsv(const TextAsset& resource);
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(img)
    VORNA_TABLE_LOOKUP(name)
    VORNA_TABLE_LOOKUP(year)
    VORNA_TABLE_LOOKUP(hp)
    VORNA_TABLE_LOOKUP(brand)
};

}  // namespace vorna
