// gen_assets: draws and synthesizes every placeholder picture and sound of the game.
//   gen_assets --out DIR [--tables DIR] [--icons DIR] [--only PREFIX] [--ids LIST] [--jobs N]
//   gen_assets --sheet OUT.jpg [...]: the chosen pictures tiled on one, for review
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Families.h"
#include "Hash.h"
#include "Icons.h"
#include "Reuse.h"
#include "Sheet.h"

// Collects the jobs for the whole game, narrows them by the options, drops those whose file is
// still current, runs the rest on a pool and optionally tiles the chosen pictures. Returns 2 for
// bad arguments and 1 when a file or the sheet could not be written.
int main(int argc, char** argv) {
    std::string out, tablesDir, only, iconsDir, sheet, idList;
    int columns = 8, thumb = 240;
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // used. The cap of 16 applies to this default and not to --jobs.
    unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read it as an
        // option. At the end of the line it gives an empty string, which atoi turns into 0 and the
        // lower limits below then raise.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") {
            out = next();
        } else if (a == "--tables") {
            tablesDir = next();
        } else if (a == "--icons") {
            iconsDir = next();
        } else if (a == "--sheet") {
            sheet = next();
        } else if (a == "--ids") {
            idList = next();
        } else if (a == "--thumb") {
            thumb = std::max(16, std::atoi(next().c_str()));
        } else if (a == "--columns") {
            columns = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--only") {
            only = next();
        } else if (a == "--jobs") {
            threads = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
        } else {
            std::fprintf(stderr, "gen_assets: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (out.empty() && sheet.empty()) {
        std::fprintf(stderr,
                     "usage: gen_assets --out DIR [--tables DIR] [--icons DIR] [--only PREFIX] "
                     "[--ids LIST] [--jobs N]\n"
                     "       gen_assets --sheet OUT.jpg [--columns N] [--thumb PIXELS] [same "
                     "options; --out keeps the files]\n");
        return 2;
    }
    // Unset means no filter by id, which differs from a set that matches nothing.
    std::optional<std::set<int>> ids;
    if (!idList.empty()) {
        ids = gen::ParseIdList(idList);
        if (!ids) {
            std::fprintf(stderr, "gen_assets: --ids takes a list such as 1-48 or 3,7,10-12\n");
            return 2;
        }
    }
    // A sheet alone draws into a scratch folder of its own.
    bool scratch = out.empty();
    if (scratch) {
        // The process id keeps two sheet runs at the same time out of each other's folder.
        out = (std::filesystem::temp_directory_path() / ("gen_assets_sheet_" + std::to_string(::getpid()))).string();
    }
#if defined(__GLIBC__)
    // Every picture allocates a few canvases of megabytes; keeping them in the heap instead
    // of fresh mappings saves the page faults.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest value glibc accepts
    // Lets up to 512 MB of free memory stay at the top of the heap before it goes back to the
    // system, so the next canvas can use it again.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    auto start = std::chrono::steady_clock::now();
    gen::Tables tables = tablesDir.empty() ? gen::Tables{} : gen::LoadTables(tablesDir);

    gen::Jobs jobs;
    gen::AddUiJobs(jobs);
    gen::AddSoundJobs(jobs);
    gen::AddAppIconJobs(jobs);
    gen::AddCarJobs(jobs, tables);
    gen::AddCollectionJobs(jobs, tables);
    gen::IconSet icons;
    if (!icons.Load(iconsDir)) {
        std::fprintf(stderr,
                     "gen_assets: warning: no icon package at '%s' (run scripts/install-deps.sh): "
                     "the logos are invented emblems\n",
                     iconsDir.c_str());
    }
    gen::AddLogoJobs(jobs, tables, icons);
    gen::AddFlagJobs(jobs, tables);
    if (!only.empty()) {
        // rfind with start 0 can match just at the beginning, so this keeps the paths that start
        // with the prefix.
        std::erase_if(jobs, [&](const gen::Job& j) { return j.path.rfind(only, 0) != 0; });
    }
    if (ids) {
        // A path without an id is dropped as well, so --ids leaves the interface pictures out
        // unless their names yield a listed number.
        std::erase_if(jobs, [&](const gen::Job& j) {
            auto id = gen::FileId(j.path);
            return !id || ids->count(*id) == 0;
        });
    }
    // Heavy jobs start first, so a slow one is less likely to begin last and keep a single thread
    // busy while the others are idle. The stable sort keeps the order in which equal weights were
    // added.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const gen::Job& a, const gen::Job& b) { return a.weight > b.weight; });

    // Files made before from the same inputs by the same generator stay as they are.
    gen::Reuse reuse(out);
    uint64_t program = gen::ProgramDigest();
    // Stands for all inputs together. A job that names no inputs of its own uses it, so a change
    // to the tables or to the icon package's package.json makes such a job run again.
    uint64_t everything =
        gen::Mix64(gen::FolderDigest(tablesDir) ^ gen::Mix64(gen::FileDigest(iconsDir + "/package.json")));
    std::vector<uint64_t> keys;
    size_t total = jobs.size();
    std::vector<std::string> selected;
    // Noted before unchanged files are dropped, because the sheet shows those too.
    for (const auto& j : jobs) selected.push_back(j.path);
    {
        gen::Jobs todo;
        for (auto& j : jobs) {
            // The key combines the program, the job's inputs and its path, so a change in one of
            // them makes the file count as out of date.
            uint64_t key = gen::Mix64(program ^ gen::Mix64(j.inputs.empty() ? everything : gen::Fnv1a(j.inputs)) ^
                                      gen::Fnv1a(j.path));
            if (reuse.Fresh(j.path, key)) continue;
            // The old record goes before the file is drawn again, and the Save below writes that
            // down before a thread starts. A run that is stopped halfway then leaves no old record
            // for a file it may have half written.
            reuse.Forget(j.path);
            keys.push_back(key);
            todo.push_back(std::move(j));
        }
        jobs = std::move(todo);
    }
    if (!scratch && !reuse.Save())
        std::fprintf(stderr, "gen_assets: warning: could not record what made %s\n", out.c_str());

    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    auto worker = [&]() {
        // The atomic counter hands every index to one thread alone. A failure is counted and the
        // thread goes on, so one bad file does not stop the others.
        for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            std::string full = out + "/" + jobs[i].path;
            if (jobs[i].make(full)) {
                reuse.Made(jobs[i].path, keys[i]);
            } else {
                std::fprintf(stderr, "gen_assets: could not write %s\n", full.c_str());
                ++failures;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // Waiting here comes before the second Save and the exit code, which need the results of all
    // threads.
    for (auto& t : pool) t.join();

    // Files that were written now carry their new key. One that failed stays forgotten and is
    // tried again next time.
    if (!scratch && !reuse.Save())
        std::fprintf(stderr, "gen_assets: warning: could not record what made %s\n", out.c_str());
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gen_assets: %zu files made, %zu unchanged, in %.1f s on %u threads\n", jobs.size(),
                total - jobs.size(), secs, threads);
    if (!sheet.empty()) {
        // By id where the files have one, in job order otherwise.
        std::vector<std::pair<int, std::string>> files;
        for (size_t i = 0; i < selected.size(); ++i) {
            files.emplace_back(gen::FileId(selected[i]).value_or(static_cast<int>(i)), out + "/" + selected[i]);
        }
        std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> paths;
        for (auto& f : files) paths.push_back(f.second);
        // The sheet is built from the files on disk, so the scratch folder can go only afterwards.
        // Removal takes an error code and ignores it: a leftover folder does not fail the run.
        bool ok = gen::WriteSheet(sheet, paths, columns, thumb);
        if (scratch) {
            std::error_code ec;
            std::filesystem::remove_all(out, ec);
        }
        if (!ok) {
            std::fprintf(stderr, "gen_assets: could not write the sheet %s\n", sheet.c_str());
            return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
