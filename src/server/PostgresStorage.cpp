/*
 * Keeps players, sessions, statistics, reports and events in PostgreSQL through libpq. The
 * constructor brings the schema up to date on one connection and then puts it in the pool; after
 * that each operation takes a Lease for its own duration, so no state passes between calls except
 * through the database. Statements go through Run or Exec, both of which end in Check, where a
 * failed result becomes a StorageError. Work of several statements is wrapped in BEGIN and COMMIT,
 * and its catch block rolls back before the error goes on.
 */
#include "server/PostgresStorage.h"

#include <libpq-fe.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "server/Schema.h"

namespace vorna::server {

struct PostgresStorage::Connection {
    PGconn* conn = nullptr;
    // The key is the pointer, not the characters, so Run must be given string literals or other
    // text that stays put. A reused buffer would find the statement prepared for its earlier
    // contents.
    std::unordered_map<const char*, std::string> prepared;  // statement text -> its name
    bool broken = false;

    // PQconnectdb returns a handle even when connecting fails, and that one must be finished too.
    ~Connection() { PQfinish(conn); }
};

namespace {

// A result that is cleared when it goes out of scope.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    // The moved-from object is left with null, which PQclear ignores, so the result is freed once.
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    ~Result() { PQclear(result_); }
    int Rows() const { return PQntuples(result_); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    // SQL NULL arrives as an empty string, on which std::stoll throws, so queries must return a
    // number here.
    std::int64_t Int(int row, int column) const { return std::stoll(std::string(PQgetvalue(result_, row, column))); }

private:
    PGresult* result_;
};

// Takes ownership of the result before looking at it, so it is freed on the throwing path as well.
// A null result, as libpq gives when out of memory, counts as a failure.
Result Check(PostgresStorage::Connection& connection, PGresult* raw) {
    Result result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A refused statement leaves the connection usable; only a lost connection sets the flag,
        // which the catch blocks read before they try a ROLLBACK.
        if (PQstatus(connection.conn) != CONNECTION_OK) connection.broken = true;
        throw StorageError(PQresultErrorMessage(raw));
    }
    return result;
}

// Takes no parameters, so outside data must not be built into the text. Unlike a prepared
// statement, the text may hold several commands separated by semicolons.
void Exec(PostgresStorage::Connection& connection, const std::string& sql) {
    Check(connection, PQexec(connection.conn, sql.c_str()));
}

// Runs a statement with text parameters; prepares it on this connection the first time.
Result Run(PostgresStorage::Connection& connection, const char* sql, std::initializer_list<std::string> params) {
    auto it = connection.prepared.find(sql);
    if (it == connection.prepared.end()) {
        // Entries are never removed, so the size is a fresh number: the first statement is s0, the
        // next s1. The entry is added only after PQprepare succeeds. Prepared statements outlive a
        // ROLLBACK, so the map stays right when the surrounding transaction fails.
        std::string name = "s" + std::to_string(connection.prepared.size());
        Check(connection, PQprepare(connection.conn, name.c_str(), sql, static_cast<int>(params.size()), nullptr));
        it = connection.prepared.emplace(sql, std::move(name)).first;
    }
    // These point into the strings of `params`, which live until the call returns.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) values.push_back(param.c_str());
    return Check(connection, PQexecPrepared(connection.conn, it->second.c_str(), static_cast<int>(values.size()),
                                            values.data(), nullptr, nullptr, 0));
}

std::string Str(std::int64_t value) { return std::to_string(value); }

// Held until the transaction ends, by COMMIT or ROLLBACK, so it needs no unlocking. Servers
// exclude each other only if they use the same number.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7302117)";

}  // namespace

class PostgresStorage::Lease : public ConnectionPool<Connection>::Lease {
public:
    explicit Lease(PostgresStorage& owner)
        : ConnectionPool<Connection>::Lease(owner.pool_, [&owner] { return owner.Open(); }) {}
};

PostgresStorage::PostgresStorage(std::string conninfo) : conninfo_(std::move(conninfo)) {
    auto connection = Open();
    Exec(*connection, "BEGIN");
    try {
        // Comes first, so that of two servers starting together the second waits here, then reads
        // the version the first has committed and finds nothing left to do.
        Exec(*connection, kMigrationLock);
        Exec(*connection, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const Result current =
            Check(*connection, PQexec(connection->conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
        const std::int64_t version = current.Int(0, 0);
        const auto migrations = PostgresMigrations();
        if (version > static_cast<std::int64_t>(migrations.size())) {
            throw StorageError("the database was made by a newer server");
        }
        // The version is the number of migrations already applied. At version 2 with four
        // migrations, indexes 2 and 3 run and are recorded as versions 3 and 4.
        for (auto i = static_cast<std::size_t>(version); i < migrations.size(); ++i) {
            Exec(*connection, std::string(migrations[i]));
            Exec(*connection, "INSERT INTO schema_version (version) VALUES (" + std::to_string(i + 1) + ")");
        }
        Exec(*connection, "COMMIT");
    } catch (...) {
        // Called directly, not through Exec, so a failing ROLLBACK cannot replace the error being
        // rethrown.
        PQclear(PQexec(connection->conn, "ROLLBACK"));
        throw;
    }
    pool_.Put(std::move(connection));
}

PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<PostgresStorage::Connection> PostgresStorage::Open() const {
    auto connection = std::make_unique<Connection>();
    connection->conn = PQconnectdb(conninfo_.c_str());
    if (PQstatus(connection->conn) != CONNECTION_OK) {
        throw StorageError(std::string("cannot connect: ") + PQerrorMessage(connection->conn));
    }
    // Keeps notices, such as the one for a table that already exists, from being sent; libpq
    // prints them to stderr by default.
    Exec(*connection, "SET client_min_messages = warning");
    return connection;
}

bool PostgresStorage::CreateAccount(const std::string& playerId, const std::string& email,
                                    const std::string& passwordHash, const std::string& country, std::int64_t now) {
    Lease lease(*this);
    // RETURNING gives a row only when one was inserted, so a taken email yields false without a
    // separate lookup that another request could overtake. Conflicts on anything but the email
    // still throw.
    const Result result = Run(*lease,
                              "INSERT INTO players (id, email, password_hash, country, created_at) "
                              "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (email) DO NOTHING "
                              "RETURNING id",
                              {playerId, email, passwordHash, country, Str(now)});
    return result.Rows() == 1;
}

std::optional<Account> PostgresStorage::FindAccount(const std::string& email) {
    Lease lease(*this);
    const Result result = Run(*lease, "SELECT id, password_hash FROM players WHERE email = $1", {email});
    if (result.Rows() == 0) return std::nullopt;
    return Account{result.Text(0, 0), result.Text(0, 1)};
}

bool PostgresStorage::RecordLogin(const std::string& playerId, std::int64_t) {
    Lease lease(*this);
    // The increment and the read are one statement, so of two simultaneous logins only one can see
    // the count become 1. An unknown player gives no row and false.
    const Result result = Run(*lease,
                              "UPDATE players SET login_count = login_count + 1 WHERE id = $1 "
                              "RETURNING login_count",
                              {playerId});
    return result.Rows() == 1 && result.Int(0, 0) == 1;
}

void PostgresStorage::CreateSession(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) {
    Lease lease(*this);
    Run(*lease, "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES ($1, $2, $3)",
        {tokenHash, playerId, Str(expiresAt)});
}

std::optional<StoredSession> PostgresStorage::FindSession(const std::string& tokenHash, std::int64_t now) {
    Lease lease(*this);
    // A session whose expiry equals `now` is already over, which matches the <= in PurgeSessions:
    // with expiry 1000 it is found at 999 but not at 1000.
    const Result result =
        Run(*lease, "SELECT player_id, expires_at FROM sessions WHERE token_hash = $1 AND expires_at > $2",
            {tokenHash, Str(now)});
    if (result.Rows() == 0) return std::nullopt;
    return StoredSession{result.Text(0, 0), result.Int(0, 1)};
}

void PostgresStorage::PurgeSessions(std::int64_t now) {
    Lease lease(*this);
    Run(*lease, "DELETE FROM sessions WHERE expires_at <= $1", {Str(now)});
}

void PostgresStorage::SetDisplayName(const std::string& playerId, const std::string& name) {
    Lease lease(*this);
    Run(*lease, "UPDATE players SET display_name = $1 WHERE id = $2", {name, playerId});
}

// Stores all the pairs or none. Keys absent from `data` keep their value and visibility. The map's
// sorted order makes two writers for one player lock rows in the same order, so they wait for each
// other and do not deadlock.
void PostgresStorage::SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                                  bool isPublic) {
    Lease lease(*this);
    Exec(*lease, "BEGIN");
    try {
        for (const auto& [key, value] : data) {
            Run(*lease,
                "INSERT INTO user_data (player_id, key, value, public) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                "public = excluded.public",
                {playerId, key, value, isPublic ? "true" : "false"});
        }
        Exec(*lease, "COMMIT");
    } catch (...) {
        // Without this the connection would stay in the aborted transaction, where PostgreSQL
        // refuses further statements. On a lost connection there is nothing to send; the server
        // drops the transaction itself.
        if (!(*lease).broken) PQclear(PQexec((*lease).conn, "ROLLBACK"));
        throw;
    }
}

std::map<std::string, UserDatum> PostgresStorage::UserData(const std::string& playerId) {
    Lease lease(*this);
    const Result result = Run(*lease, "SELECT key, value, public FROM user_data WHERE player_id = $1", {playerId});
    std::map<std::string, UserDatum> data;
    for (int row = 0; row < result.Rows(); ++row) {
        // PostgreSQL writes a boolean in text form as "t" or "f".
        data[result.Text(row, 0)] = UserDatum{result.Text(row, 1), result.Text(row, 2) == "t"};
    }
    return data;
}

std::optional<Profile> PostgresStorage::FindProfile(const std::string& playerId) {
    Lease lease(*this);
    const Result result = Run(*lease, "SELECT display_name, country FROM players WHERE id = $1", {playerId});
    if (result.Rows() == 0) return std::nullopt;
    return Profile{playerId, result.Text(0, 0), result.Text(0, 1)};
}

std::vector<std::exception_ptr> PostgresStorage::SetStatisticsOfMany(const std::vector<StatisticsPost>& posts) {
    // The WHERE leaves a row alone when the value is unchanged, so its time stays that of reaching
    // the value, which Board uses to break ties. A player who reached 500 at time 10 and posts 500
    // again at 30 stays ahead of one who reached it at 20. A lower value does replace a higher
    // one.
    constexpr const char* kUpsert =
        "INSERT INTO statistics (player_id, name, value, updated_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, "
        "updated_at = excluded.updated_at WHERE statistics.value <> excluded.value";
    // One slot per post, in the same order; a null pointer means that post was stored.
    std::vector<std::exception_ptr> errors(posts.size());
    // Each post on its own: the database takes many writers at once.
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const StatisticsPost& post = posts[i];
        try {
            // Taken inside the try, so failing to get a connection is also recorded against this
            // post and the loop goes on.
            Lease lease(*this);
            // A single statement is atomic by itself, which saves the round trips for BEGIN and
            // COMMIT.
            if (post.values.size() == 1) {
                Run(*lease, kUpsert, {post.playerId, post.values[0].name, Str(post.values[0].value), Str(post.now)});
                continue;
            }
            Exec(*lease, "BEGIN");
            try {
                for (const StatisticValue& item : post.values)
                    Run(*lease, kUpsert, {post.playerId, item.name, Str(item.value), Str(post.now)});
                Exec(*lease, "COMMIT");
            } catch (...) {
                if (!(*lease).broken) PQclear(PQexec((*lease).conn, "ROLLBACK"));
                throw;
            }
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    return errors;
}

std::vector<BoardEntry> PostgresStorage::Board(const std::string& statistic, int start, int count) {
    Lease lease(*this);
    // The player id as last sort key makes the order total, so pages do not overlap while the data
    // stays the same.
    const Result result = Run(*lease,
                              "SELECT s.player_id, p.display_name, p.country, s.value FROM statistics s "
                              "JOIN players p ON p.id = s.player_id WHERE s.name = $1 "
                              "ORDER BY s.value DESC, s.updated_at, s.player_id LIMIT $2 OFFSET $3",
                              {statistic, Str(count), Str(start)});
    std::vector<BoardEntry> entries;
    for (int row = 0; row < result.Rows(); ++row) {
        // The position counts from the start of the board, not of the page: with `start` 20, the
        // third row gets 22.
        entries.push_back(BoardEntry{start + row, result.Text(row, 0), result.Text(row, 1), result.Text(row, 2),
                                     static_cast<std::int32_t>(result.Int(row, 3))});
    }
    return entries;
}

void PostgresStorage::AddReport(const std::string& playerId, const std::string& car, const std::string& reason,
                                std::int64_t now) {
    Lease lease(*this);
    Run(*lease, "INSERT INTO reports (player_id, car, reason, created_at) VALUES ($1, $2, $3, $4)",
        {playerId, car, reason, Str(now)});
}

std::vector<ReportCount> PostgresStorage::TopReports(int limit) {
    Lease lease(*this);
    // AddReport stores every report, but a player counts once per car here: three reports from one
    // player and one from another make 2.
    const Result result = Run(*lease,
                              "SELECT car, COUNT(DISTINCT player_id) AS players FROM reports GROUP BY car "
                              "ORDER BY players DESC, car LIMIT $1",
                              {Str(limit)});
    std::vector<ReportCount> counts;
    for (int row = 0; row < result.Rows(); ++row) {
        counts.push_back(ReportCount{result.Text(row, 0), result.Int(row, 1)});
    }
    return counts;
}

// Returns false when this player's batch was stored before, so a client may send it again after a
// lost reply without doubling events.
bool PostgresStorage::AddEvents(const std::string& playerId, const std::string& batch, const std::vector<Event>& events,
                                std::int64_t now) {
    // All events go in one statement as one JSON parameter, in the order they were sent.
    nlohmann::json rows = nlohmann::json::array();
    for (const Event& event : events) {
        rows.push_back({{"name", event.name}, {"time", event.time}, {"params", event.params}});
    }
    Lease lease(*this);
    Exec(*lease, "BEGIN");
    try {
        // Claimed in the same transaction as the events, so a failure undoes the claim and a retry
        // can succeed. A simultaneous duplicate waits here until the first transaction ends.
        const Result claim = Run(*lease,
                                 "INSERT INTO event_batches (player_id, batch, received_at) VALUES ($1, $2, $3) "
                                 "ON CONFLICT (player_id, batch) DO NOTHING RETURNING batch",
                                 {playerId, batch, Str(now)});
        const bool fresh = claim.Rows() == 1;
        // An empty batch is still claimed.
        if (fresh && !events.empty()) {
            // The casts give types to parameters that a SELECT list leaves open. ORDINALITY
            // numbers the array's items so that they are inserted in order, on which RecentEvents
            // depends when it sorts by id.
            Run(*lease,
                "INSERT INTO events (player_id, batch, name, time, params, received_at) "
                "SELECT $1::text, $2::text, e.item->>'name', e.item->>'time', e.item->>'params', $3::bigint "
                "FROM jsonb_array_elements($4::jsonb) WITH ORDINALITY AS e(item, n) ORDER BY e.n",
                {playerId, batch, Str(now), rows.dump()});
        }
        Exec(*lease, "COMMIT");
        return fresh;
    } catch (...) {
        if (!(*lease).broken) PQclear(PQexec((*lease).conn, "ROLLBACK"));
        throw;
    }
}

std::vector<StoredEvent> PostgresStorage::RecentEvents(int limit) {
    Lease lease(*this);
    // Newest first, so the last event of a batch comes before its first.
    const Result result = Run(*lease,
                              "SELECT player_id, batch, name, time, params, received_at FROM events "
                              "ORDER BY id DESC LIMIT $1",
                              {Str(limit)});
    std::vector<StoredEvent> events;
    for (int row = 0; row < result.Rows(); ++row) {
        events.push_back(StoredEvent{result.Text(row, 0), result.Text(row, 1),
                                     Event{result.Text(row, 2), result.Text(row, 3), result.Text(row, 4)},
                                     result.Int(row, 5)});
    }
    return events;
}

}  // namespace vorna::server
