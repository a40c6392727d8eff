// The comparison table of the mode being played: power (mode 1), lap time (mode 2) or
// acceleration (mode 4), chosen by the mode when the scene starts.
#pragma once

#include "tables/CsvTable.h"

namespace vorna {

struct CsvManagerRow {
    std::string id, img, name, year, hp, time, group;
};

class CsvManager : public CsvTable<CsvManager, CsvManagerRow> {
    VORNA_COMPONENT(CsvManager)
public:
    TextAsset Csv_1, Csv_2, Csv_4;
    void Awake() override;
    void LoadCsv_1(const TextAsset& resource);
    void LoadCsv_2(const TextAsset& resource);
    void LoadCsv_4(const TextAsset& resource);
    VORNA_TABLE_LOOKUP(id)
    VORNA_TABLE_LOOKUP(img)
    VORNA_TABLE_LOOKUP(name)
    VORNA_TABLE_LOOKUP(year)
    VORNA_TABLE_LOOKUP(time)
    VORNA_TABLE_LOOKUP(group)
};

}  // namespace vorna
