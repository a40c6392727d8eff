/*
 * Chooses the storage by the address's prefix: what follows "sqlite:" is passed on as the path,
 * while a PostgreSQL address goes through whole, scheme included.
 */
#include "server/OpenStorage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace vorna::server {

std::unique_ptr<Storage> OpenStorage(const std::string& address) {
    constexpr std::string_view kSqlite = "sqlite:";
    // A bare "sqlite:" names no path and falls through to the error.
    if (address.starts_with(kSqlite) && address.size() > kSqlite.size()) {
        return std::make_unique<SqliteStorage>(address.substr(kSqlite.size()));
    }
    if (address.starts_with("postgresql://") || address.starts_with("postgres://")) {
        return std::make_unique<PostgresStorage>(address);
    }
    throw StorageError("--db must be sqlite:PATH or postgresql://...");
}

}  // namespace vorna::server
