// Cost of loading each comparison table and of the lookups a question makes.
#include <benchmark/benchmark.h>

#include "engine/assets/Resources.h"
#include "tables/CsvHpManager.h"
#include "tables/CsvManager.h"

namespace vorna {
namespace {

// Times parsing of CSV tables and id lookups in the car table. Load reads the text before the
// loops start, so file access is not measured. Loading goes through a table object, while the rows
// and the lookup are reached through static members.
TextAsset Load(const char* path) {
    Resources::SetSearchPath({VORNA_SOURCE_ASSETS});
    // A table that cannot be read becomes empty text; the row count in the label then gives it
    // away.
    TextAsset t{path, Resources::LoadText(path).value_or(""), true};
    return t;
}

void BM_LoadComparisonTable(benchmark::State& state) {
    static const char* kPaths[] = {"tables/compare_power", "tables/compare_nurburgring", "tables/compare_acceleration"};
    const TextAsset res = Load(kPaths[state.range(0)]);
    CsvManager table;
    for (auto _ : state) {
        // The argument picks both path and loader, so the cases must follow the order of kPaths.
        switch (state.range(0)) {
            case 0:
                table.LoadCsv_1(res);
                break;
            case 1:
                table.LoadCsv_2(res);
                break;
            default:
                table.LoadCsv_4(res);
                break;
        }
        benchmark::DoNotOptimize(CsvManager::rowList.data());
    }
    state.SetLabel(std::string(kPaths[state.range(0)]) + ", " + std::to_string(table.NumRows()) + " rows");
}
BENCHMARK(BM_LoadComparisonTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ThousandFindId(benchmark::State& state) {
    CsvHpManager table;
    table.LoadCsv(Load("tables/cars"));
    std::vector<std::string> ids;
    // 7919 and 1140 share no factor, so these are a thousand different ids between 1 and 1140, in
    // scattered order: i = 1 gives 1080.
    for (int i = 0; i < 1000; ++i) ids.push_back(std::to_string(1 + (i * 7919) % 1140));
    for (auto _ : state)
        for (const auto& id : ids) benchmark::DoNotOptimize(CsvHpManager::Find_id(id));
}
BENCHMARK(BM_ThousandFindId)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorna
