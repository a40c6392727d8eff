/*
 * Finds the game's data once per run, trying an installed layout, then the build tree, then
 * folders relative to the current one.
 */
#include "engine/assets/DataFolders.h"

#include <system_error>

namespace vorna {
namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

namespace {
DataFolders Find() {
    std::error_code ec;
#ifdef VORNA_DATA_FROM_BIN
    if (const fs::path bin = ExecutableFolder(); !bin.empty()) {
        const fs::path share = (bin / VORNA_DATA_FROM_BIN).lexically_normal();
        // The settings file must be there, not just the folder, before the data counts as
        // installed.
        if (fs::is_regular_file(share / "assets" / "settings.json", ec))
            return {share / "assets", share / "generated", true};
    }
#endif
#if defined(VORNA_SOURCE_ASSETS) && defined(VORNA_GENERATED_ASSETS)
    if (fs::is_directory(VORNA_SOURCE_ASSETS, ec)) return {VORNA_SOURCE_ASSETS, VORNA_GENERATED_ASSETS, false};
#endif
    return {"assets", "generated", false};
}
}  // namespace

const DataFolders& BuiltInData() {
    // The search runs on the first call, and later calls return the same result.
    static const DataFolders folders = Find();
    return folders;
}

}  // namespace vorna
