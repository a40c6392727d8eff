// The database schema as numbered migrations, one list per database. A migration, once
// shipped, is never edited: a change is a new entry at the end.
#pragma once

#include <span>
#include <string_view>

namespace vorna::server {

[[nodiscard]] std::span<const std::string_view> SqliteMigrations();
[[nodiscard]] std::span<const std::string_view> PostgresMigrations();

}  // namespace vorna::server
