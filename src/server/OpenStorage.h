// Picks the storage from a --db address: "sqlite:PATH" or "postgresql://..." (also
// "postgres://...").
#pragma once

#include <memory>
#include <string>

#include "server/Storage.h"

namespace vorna::server {

// Throws StorageError when the address is of neither kind or the database cannot be used.
[[nodiscard]] std::unique_ptr<Storage> OpenStorage(const std::string& address);

}  // namespace vorna::server
