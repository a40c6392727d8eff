// The preference store's write cost is one synced SQLite transaction; its reads come from
// memory. Runs in a scratch folder under the system temp directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

struct ScratchStore {
    fs::path folder = fs::temp_directory_path() / ("vorna-prefs-bench-" + std::to_string(::getpid()));
    std::unique_ptr<vorna::PrefStore> store;

    explicit ScratchStore(int keys) {
        fs::remove_all(folder);
        std::string error;
        store = vorna::PrefStore::Open(folder, &error);
        if (!store) return;
        for (int i = 0; i < keys; ++i) store->SetInt("Key" + std::to_string(i), i);
        store->SetInt("Money", 20);
    }
    ~ScratchStore() {
        store.reset();
        fs::remove_all(folder);
    }
};

void BM_SetInt(benchmark::State& state) {
    ScratchStore s(0);
    if (!s.store) return state.SkipWithError("cannot open the store");
    std::int32_t money = 0;
    for (auto _ : state) s.store->SetInt("Money", ++money);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    ScratchStore s(200);  // about as many keys as a long-played profile holds
    if (!s.store) return state.SkipWithError("cannot open the store");
    for (auto _ : state) benchmark::DoNotOptimize(s.store->GetInt("Money"));
}
BENCHMARK(BM_GetInt);

void BM_Open(benchmark::State& state) {
    ScratchStore s(200);
    if (!s.store) return state.SkipWithError("cannot open the store");
    s.store.reset();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(vorna::PrefStore::Open(s.folder, &error));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
