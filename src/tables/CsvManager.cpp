/*
 * Loads one of three column layouts into a common row type, so lookups work alike in each mode.
 * The mode must be set before Awake runs.
 */
#include "tables/CsvManager.h"

#include "state/Params.h"

namespace vorna {

VORNA_REGISTER(CsvManager, Component) {
    t.Field("Csv_1", &CsvManager::Csv_1).Field("Csv_2", &CsvManager::Csv_2).Field("Csv_4", &CsvManager::Csv_4);
}

void CsvManager::Awake() {
    ClaimInstance();
    switch (Params::levelMode) {
        case 1:
            LoadCsv_1(Csv_1);
            break;
        case 2:
            LoadCsv_2(Csv_2);
            break;
        case 4:
            LoadCsv_4(Csv_4);
            break;
        default:
            break;  // other modes: the list stays as it was
    }
}

void CsvManager::LoadCsv_1(const TextAsset& resource) {
    // Column 4 is required but not read; `time` stays empty.
    LoadRecords(resource, 6, [](const CsvRecord& v) { return Row{v[0], {}, v[1], v[2], v[3], {}, v[5]}; });
}

void CsvManager::LoadCsv_2(const TextAsset& resource) {
    // Here `hp` stays empty and column 3 is the time.
    LoadRecords(resource, 5, [](const CsvRecord& v) { return Row{v[0], {}, v[1], v[2], {}, v[3], v[4]}; });
}

void CsvManager::LoadCsv_4(const TextAsset& resource) {
    // The only layout that fills `img`, which moves the later columns along by one.
    LoadRecords(resource, 6, [](const CsvRecord& v) { return Row{v[0], v[1], v[2], v[3], {}, v[4], v[5]}; });
}

}  // namespace vorna
