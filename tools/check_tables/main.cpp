// Refuses content tables that break the rules the game relies on; run on the shipped
// assets folder by the test suite.
#include <cstdio>
#include <filesystem>

#include "check_tables/Checker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return 2;
    }
    const auto problems = vorna::check::CheckAssets(vorna::check::ReadFromDirectory(root));
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", vorna::check::Format(p).c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "check_tables: %zu problem(s) in %s\n", problems.size(), argv[1]);
        return 1;
    }
    std::printf("check_tables: %s is fine\n", argv[1]);
    return 0;
}
