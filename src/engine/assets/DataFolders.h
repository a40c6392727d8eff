// Where the game's own data lives: beside an installed executable, or in the tree it was
// built in.
#pragma once

#include <filesystem>

namespace vorna {

struct DataFolders {
    std::filesystem::path assets;     // scenes, tables, phrases, settings
    std::filesystem::path generated;  // pictures and sounds made at build time; may be empty
    bool installed = false;           // found beside the executable, not in the build tree
};

// An installed game (<prefix>/bin/vorna with <prefix>/share/vorna) uses its own data even
// when the tree it was built from is still there; a game run from its build folder uses
// that tree's data.
const DataFolders& BuiltInData();

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

}  // namespace vorna
