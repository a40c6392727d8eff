// The backend's own cost per operation, without sockets: Service::Handle on a SQLite file
// with 100 000 players on the board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/Credentials.h"
#include "server/Service.h"
#include "server/SqliteStorage.h"

namespace vorna::server {
namespace {

// Times requests through the service, and the storage calls beneath some of them, against one
// SQLite file that all the benchmarks and their threads share. Data builds the store on first use;
// the seeding fills the board, then registers one more account through the service and keeps its
// session token for the requests. Setup therefore stays outside the timed loops.
struct Seeded {
    std::filesystem::path file;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<Service> service;
    std::string token;

    Seeded() {
        file = std::filesystem::temp_directory_path() / ("vorna-server-bench-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        storage = std::make_unique<SqliteStorage>(file);
        for (int i = 0; i < 100'000; ++i) {
            const std::string id = "seed" + std::to_string(i);
            (void)storage->CreateAccount(id, id + "@bench.example", "x", "DE", 0);
            storage->SetDisplayName(id, "P" + std::to_string(i));
            // 7919 shares no factor with 100 000, so each rating from 0 to 99 999 occurs once and
            // the seeded board has no ties: i = 13 gives 102 947 % 100 000 = 2947.
            storage->SetStatistic(id, "rating", (i * 7919) % 100'000, 0);
        }
        ServiceConfig config;
        config.requestsPerSecond = 0;
        config.authPerSecond = 0;
        config.hashCost = HashCost{1, 256, 1};
        service = std::make_unique<Service>(*storage, config);
        const ApiResponse reg = service->Handle(
            {"POST", "/v1/register", R"({"email":"bench@b.example","password":"bench-pass"})", "", "a"});
        // If the reply has no such key, the conversion to a string throws, so no benchmark runs
        // with an empty token.
        token = nlohmann::json::parse(reg.body)["sessionToken"];
    }
    ~Seeded() {
        // The service was built on the storage, so it goes first; the storage then closes before
        // its file and SQLite's side files are removed. Removing one that does not exist is no
        // error.
        service.reset();
        storage.reset();
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
    }
};

Seeded& Data() {
    // Function statics are initialised in the order control reaches them, once even with eight
    // threads arriving together, so the tuning precedes the first opening of the database.
    static const bool tuned = (SqliteStorage::TuneProcess(), true);
    (void)tuned;
    static Seeded data;
    return data;
}

void BM_Top50(benchmark::State& state) {
    Seeded& data = Data();
    const ApiRequest request{"GET", "/v1/leaderboard?statistic=rating&start=0&max=50", "", "Bearer " + data.token, "a"};
    for (auto _ : state) benchmark::DoNotOptimize(data.service->Handle(request));
}
BENCHMARK(BM_Top50)->Threads(1)->Threads(8)->UseRealTime();

void BM_BoardQueryOnly(benchmark::State& state) {
    Seeded& data = Data();
    // The same fifty places as BM_Top50 asks for, without the service around the query.
    for (auto _ : state) benchmark::DoNotOptimize(data.storage->Board("rating", 0, 50));
}
BENCHMARK(BM_BoardQueryOnly)->Threads(1)->Threads(8)->UseRealTime();

void BM_SessionOnly(benchmark::State& state) {
    Seeded& data = Data();
    // Sessions are looked up by digest; it is computed here so that the loop times the lookup
    // alone.
    const std::string digest = TokenDigest(data.token);
    for (auto _ : state) benchmark::DoNotOptimize(data.storage->FindSession(digest, 1));
}
BENCHMARK(BM_SessionOnly)->Threads(1)->Threads(8)->UseRealTime();

void BM_PostStatistic(benchmark::State& state) {
    Seeded& data = Data();
    int value = 0;
    for (auto _ : state) {
        // The value changes on each pass and wraps to 0 after 99 999. Each thread counts for
        // itself, yet all post to the same account. Building the request is part of the measured
        // time.
        const ApiRequest request{
            "POST", "/v1/statistics",
            R"({"statistics":[{"name":"rating","value":)" + std::to_string(++value % 100'000) + "}]}",
            "Bearer " + data.token, "a"};
        benchmark::DoNotOptimize(data.service->Handle(request));
    }
}
BENCHMARK(BM_PostStatistic)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
}  // namespace vorna::server
