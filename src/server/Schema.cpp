/*
 * Holds the SQL text that builds the tables for SQLite and for PostgreSQL, and hands each set out
 * as a read-only span. An entry is a script of several statements, so whoever runs it must execute
 * the whole script and not just its first statement. Entries depend on the ones before them: event
 * batches refer to players, and the last SQLite entry alters the statistics table of the first.
 * They therefore have to run in array order, once each.
 */
#include "server/Schema.h"

#include <array>

namespace vorna::server {
namespace {

// The board index sorts equal values by earlier updated_at, then by player_id: 95, 90 at time 100,
// 90 at time 200. A query needs that same order to be answered from the index without a sort. In
// the last entry the new columns need a default because they are NOT NULL, and the UPDATE then
// fills rows that existed before the triggers. The insert trigger fills new rows; the trigger on
// players names its two columns, so raising login_count does not rewrite statistics.
constexpr std::array<std::string_view, 3> kSqlite = {
    R"(CREATE TABLE players (
         id TEXT PRIMARY KEY,
         email TEXT NOT NULL UNIQUE,
         password_hash TEXT NOT NULL,
         display_name TEXT NOT NULL DEFAULT '',
         country TEXT NOT NULL DEFAULT '',
         created_at INTEGER NOT NULL,
         login_count INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
       CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         player_id TEXT NOT NULL REFERENCES players(id),
         expires_at INTEGER NOT NULL) WITHOUT ROWID;
       CREATE INDEX sessions_expiry ON sessions(expires_at);
       CREATE TABLE user_data (
         player_id TEXT NOT NULL REFERENCES players(id),
         key TEXT NOT NULL,
         value TEXT NOT NULL,
         public INTEGER NOT NULL,
         PRIMARY KEY (player_id, key));
       CREATE TABLE statistics (
         player_id TEXT NOT NULL REFERENCES players(id),
         name TEXT NOT NULL,
         value INTEGER NOT NULL,
         updated_at INTEGER NOT NULL,
         PRIMARY KEY (player_id, name)) WITHOUT ROWID;
       CREATE INDEX statistics_board ON statistics(name, value DESC, updated_at, player_id);
       CREATE TABLE reports (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         player_id TEXT NOT NULL REFERENCES players(id),
         car TEXT NOT NULL,
         reason TEXT NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE INDEX reports_car ON reports(car, player_id);)",
    // Analytics: a batch is stored once per player, so a client resending after a lost
    // answer adds nothing.
    R"(CREATE TABLE event_batches (
         player_id TEXT NOT NULL REFERENCES players(id),
         batch TEXT NOT NULL,
         received_at INTEGER NOT NULL,
         PRIMARY KEY (player_id, batch)) WITHOUT ROWID;
       CREATE TABLE events (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         player_id TEXT NOT NULL,
         batch TEXT NOT NULL,
         name TEXT NOT NULL,
         time TEXT NOT NULL,
         params TEXT NOT NULL,
         received_at INTEGER NOT NULL,
         FOREIGN KEY (player_id, batch) REFERENCES event_batches(player_id, batch));
       CREATE INDEX events_batch ON events(player_id, batch);)",
    // A board is the hottest read: its index carries the name and country, so reading the
    // top entries is one index scan and no look-up per entry. Triggers keep the copies
    // equal to the player's row whoever writes.
    R"(ALTER TABLE statistics ADD COLUMN display_name TEXT NOT NULL DEFAULT '';
       ALTER TABLE statistics ADD COLUMN country TEXT NOT NULL DEFAULT '';
       UPDATE statistics SET
         display_name = (SELECT display_name FROM players WHERE id = statistics.player_id),
         country = (SELECT country FROM players WHERE id = statistics.player_id);
       DROP INDEX statistics_board;
       CREATE INDEX statistics_board
         ON statistics(name, value DESC, updated_at, player_id, display_name, country);
       CREATE TRIGGER statistics_player AFTER INSERT ON statistics BEGIN
         UPDATE statistics SET
           display_name = (SELECT display_name FROM players WHERE id = NEW.player_id),
           country = (SELECT country FROM players WHERE id = NEW.player_id)
         WHERE player_id = NEW.player_id AND name = NEW.name;
       END;
       CREATE TRIGGER players_board AFTER UPDATE OF display_name, country ON players BEGIN
         UPDATE statistics SET display_name = NEW.display_name, country = NEW.country
         WHERE player_id = NEW.id;
       END;)",
};

// Times and counters are BIGINT because INTEGER has 32 bits in PostgreSQL and ends at 2147483647;
// a statistic's value stays INTEGER and has that range. This list has no counterpart to the third
// SQLite entry, so statistics holds no display_name or country here and a board query must take
// them from players. The array size is written out: raise it with a new entry, since a size larger
// than the list would leave empty scripts at the end.
constexpr std::array<std::string_view, 2> kPostgres = {
    R"(CREATE TABLE players (
         id TEXT PRIMARY KEY,
         email TEXT NOT NULL UNIQUE,
         password_hash TEXT NOT NULL,
         display_name TEXT NOT NULL DEFAULT '',
         country TEXT NOT NULL DEFAULT '',
         created_at BIGINT NOT NULL,
         login_count BIGINT NOT NULL DEFAULT 0);
       CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         player_id TEXT NOT NULL REFERENCES players(id),
         expires_at BIGINT NOT NULL);
       CREATE INDEX sessions_expiry ON sessions(expires_at);
       CREATE TABLE user_data (
         player_id TEXT NOT NULL REFERENCES players(id),
         key TEXT NOT NULL,
         value TEXT NOT NULL,
         public BOOLEAN NOT NULL,
         PRIMARY KEY (player_id, key));
       CREATE TABLE statistics (
         player_id TEXT NOT NULL REFERENCES players(id),
         name TEXT NOT NULL,
         value INTEGER NOT NULL,
         updated_at BIGINT NOT NULL,
         PRIMARY KEY (player_id, name));
       CREATE INDEX statistics_board ON statistics(name, value DESC, updated_at, player_id);
       CREATE TABLE reports (
         id BIGSERIAL PRIMARY KEY,
         player_id TEXT NOT NULL REFERENCES players(id),
         car TEXT NOT NULL,
         reason TEXT NOT NULL,
         created_at BIGINT NOT NULL);
       CREATE INDEX reports_car ON reports(car, player_id);)",
    R"(CREATE TABLE event_batches (
         player_id TEXT NOT NULL REFERENCES players(id),
         batch TEXT NOT NULL,
         received_at BIGINT NOT NULL,
         PRIMARY KEY (player_id, batch));
       CREATE TABLE events (
         id BIGSERIAL PRIMARY KEY,
         player_id TEXT NOT NULL,
         batch TEXT NOT NULL,
         name TEXT NOT NULL,
         time TEXT NOT NULL,
         params TEXT NOT NULL,
         received_at BIGINT NOT NULL,
         FOREIGN KEY (player_id, batch) REFERENCES event_batches(player_id, batch));
       CREATE INDEX events_batch ON events(player_id, batch);)",
};

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run and the
// caller frees nothing.
std::span<const std::string_view> SqliteMigrations() { return kSqlite; }
// Its length differs from the SQLite list, so a position in one list says nothing about the same
// position in the other.
std::span<const std::string_view> PostgresMigrations() { return kPostgres; }

}  // namespace vorna::server
