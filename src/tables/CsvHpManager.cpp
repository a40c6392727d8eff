#include "tables/CsvHpManager.h"

namespace vorna {

VORNA_REGISTER(CsvHpManager, Component) { t.Field("Csv", &CsvHpManager::Csv); }

void CsvHpManager::LoadCsv(const TextAsset& resource) {
    // `img` is never filled from this table, whatever the resource holds.
    LoadRecords(resource, 5, [](const CsvRecord& v) { return Row{v[0], {}, v[1], v[2], v[3], v[4]}; });
}

}  // namespace vorna
