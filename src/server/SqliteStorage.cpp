#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "server/LogWriteVfs.h"
#include "server/PageCache.h"
#include "server/Schema.h"

namespace vorna::server {
namespace {

// The checkpointer waits only briefly: it holds this process's writers while it waits.
constexpr std::chrono::microseconds kRestartLockWait = std::chrono::milliseconds(20);
// Small pages: a post changes a row or two in different pages, and each changed page goes
// to the log whole, is copied into the file later and synced. At 1 KB a post writes a
// quarter of what 4 KB pages write, and the checkpoints' syncs, which hold up the writer's
// log writes while they run, are that much shorter. (A file keeps the size it was made with.)
constexpr int kPageSize = 1024;
// What the log may gain before the checkpointer folds it into the file; its length at
// which the checkpointer makes the next write start it again from the top (1 GiB under a
// steady stream of posts, every 20 s or so at full load, since that holds the writers for
// the time of a pass and its syncs; 64 MiB when writes are few); the frames that may be left
// for that pass (page writes), and how many passes beside the writers may try to get there;
// and the length at which an idle log is emptied on disk.
constexpr std::int64_t kCheckpointBytes = 4 << 20;
constexpr std::int64_t kRestartBytes = std::int64_t{1} << 30;
constexpr std::int64_t kQuietRestartBytes = 64 << 20;
constexpr int kRestartLeft = 256;
constexpr int kRestartPasses = 16;
constexpr std::int64_t kIdleTruncateBytes = 16 << 20;
// Timer wakes (every 0.5 s) without a write before that: emptying a long log takes the
// writers held while the file shrinks (a tenth of a second for 1 GiB, and a second's sync
// after), so it waits for writes to have stopped, not for a pause between two bursts.
constexpr int kIdleTruncateWakes = 20;
}  // namespace

struct SqliteStorage::Connection {
    sqlite3* db = nullptr;
    // Prepared once per connection, keyed by the statement's text.
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    // How long a lock held by someone else is waited for before giving up.
    std::chrono::microseconds busyLimit{};
    std::chrono::steady_clock::time_point busySince;
    std::atomic<long>* waits = nullptr;  // the storage's counters
    std::atomic<long>* timeouts = nullptr;

    ~Connection() {
        for (auto& entry : statements) sqlite3_finalize(entry.second);
        sqlite3_close(db);
    }
    [[noreturn]] void Fail(std::string_view what) const {
        std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
        if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY) throw StorageBusy(message);
        throw StorageError(message);
    }
    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY) throw StorageBusy(text);
            throw StorageError(text);
        }
    }
};

namespace {

// One statement's run: binds in order, steps, and resets when it goes out of scope.
class Query {
public:
    Query(SqliteStorage::Connection& connection, const char* sql) : connection_(connection) {
        auto& cached = connection.statements[sql];
        if (!cached &&
            sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK) {
            connection.statements.erase(sql);
            connection.Fail("prepare");
        }
        statement_ = cached;
    }
    ~Query() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Query& Bind(const std::string& text) {
        Check(sqlite3_bind_text(statement_, ++index_, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
        return *this;
    }
    Query& Bind(std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, ++index_, value));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        connection_.Fail("step");
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    int Changes() const { return sqlite3_changes(connection_.db); }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) connection_.Fail("bind");
    }
    SqliteStorage::Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
    int index_ = 0;
};

void Migrate(SqliteStorage::Connection& connection) {
    connection.Exec("BEGIN IMMEDIATE");
    try {
        connection.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        std::int64_t version = 0;
        {
            Query query(connection, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (query.Step()) version = query.Int(0);
        }
        const auto migrations = SqliteMigrations();
        if (version > static_cast<std::int64_t>(migrations.size())) {
            throw StorageError("the database was made by a newer server");
        }
        for (auto i = static_cast<std::size_t>(version); i < migrations.size(); ++i) {
            connection.Exec(std::string(migrations[i]).c_str());
            Query(connection, "INSERT INTO schema_version (version) VALUES (?)")
                .Bind(static_cast<std::int64_t>(i + 1))
                .Run();
        }
        connection.Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

// A pooled connection for the length of one call.
class SqliteStorage::Lease : public ConnectionPool<Connection>::Lease {
public:
    explicit Lease(SqliteStorage& owner)
        : ConnectionPool<Connection>::Lease(owner.pool_, [&owner] { return owner.Open(); }) {}
};

// The writing connection, for as long as this thread has the turn to write. Only it
// writes, so its page cache stays valid from one commit to the next.
class SqliteStorage::WriteLease {
public:
    explicit WriteLease(SqliteStorage& owner) : lock_(owner.writeMutex_), connection_(*owner.writeConnection_) {}
    Connection& operator*() { return connection_; }

private:
    std::lock_guard<std::mutex> lock_;
    Connection& connection_;
};

// One caller's posts, from the queue until the caller is told how they went.
struct SqliteStorage::Ticket {
    std::vector<StatisticsPost> posts;
    std::vector<std::exception_ptr> errors;  // one for each post
    PostsDone done;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file, std::chrono::milliseconds lockWait)
    : file_(file), lockWait_(lockWait) {
    auto connection = Open();
    // Ignored by a file that exists already.
    connection->Exec(("PRAGMA page_size = " + std::to_string(kPageSize)).c_str());
    connection->Exec("PRAGMA journal_mode = WAL");
    int pageSize = kPageSize;
    {
        Query query(*connection, "PRAGMA page_size");
        if (query.Step()) pageSize = static_cast<int>(query.Int(0));
    }
    const auto frames = [pageSize](std::int64_t bytes) { return static_cast<int>(bytes / pageSize); };
    limits_ = LogLimits{frames(kCheckpointBytes), frames(kRestartBytes), frames(kQuietRestartBytes),
                        frames(kIdleTruncateBytes)};
    Migrate(*connection);
    // The writer's cache is never made stale by another connection, so it may hold the
    // pages posts touch (SQLite's default is 2 MB); it grows only as pages are read.
    connection->Exec("PRAGMA cache_size = -65536");
    writeConnection_ = std::move(connection);
    checkpointer_ = std::jthread([this](std::stop_token stop) { Checkpoints(stop); });
}

void SqliteStorage::TuneProcess() {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    InstallPageCache();
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(pendingMutex_);
        stopWriter_ = true;
    }
    pendingWake_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        // After the writer: its last batch's posters hear of it before the teller stops.
        std::lock_guard lock(committedMutex_);
        stopTeller_ = true;
    }
    committedWake_.notify_all();
    if (teller_.joinable()) teller_.join();
    checkpointer_.request_stop();
    checkpointWake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (lockWaits_ > 0 || restartsMissed_ > 0) {
        std::fprintf(stderr, "vorna-server: sqlite: %ld waits for a lock, %ld given up; %ld log restarts, %ld missed\n",
                     lockWaits_.load(), lockTimeouts_.load(), restarts_.load(), restartsMissed_.load());
    }
}

int SqliteStorage::OnCommit(void* owner, sqlite3*, const char*, int logFrames) {
    auto& self = *static_cast<SqliteStorage*>(owner);
    self.logFrames_.store(logFrames, std::memory_order_relaxed);
    if (logFrames - self.copiedFrames_.load(std::memory_order_relaxed) >= self.limits_.checkpoint &&
        !self.checkpointDue_.exchange(true)) {
        self.checkpointWake_.notify_one();
    }
    return SQLITE_OK;
}

// SQLite's own busy handler sleeps in steps of up to 100 ms, many times a request's
// whole budget; this one retries in short steps, up to the storage's bound.
int SqliteStorage::WaitForLock(void* connection, int attempt) {
    auto& self = *static_cast<Connection*>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        self.busySince = now;
    } else if (now - self.busySince >= self.busyLimit) {
        if (self.timeouts) ++*self.timeouts;
        return 0;  // SQLITE_BUSY reaches the caller, which answers 503
    }
    if (self.waits) ++*self.waits;
    // 10 µs, doubling up to 0.64 ms: a writer's turn is usually over within a few of them.
    std::this_thread::sleep_for(std::chrono::microseconds(10 << std::min(attempt, 6)));
    return 1;
}

void SqliteStorage::Checkpoints(std::stop_token stop) {
    std::unique_ptr<Connection> connection;
    try {
        connection = Open();
    } catch (const StorageError&) {
        return;  // without checkpoints the log only grows; every request still works
    }
    sqlite3_wal_hook(connection->db, nullptr, nullptr);
    connection->busyLimit = std::min<std::chrono::microseconds>(lockWait_, kRestartLockWait);
    std::unique_lock lock(checkpointMutex_);
    int idleWakes = 0;
    int framesSeen = -1;
    while (!stop.stop_requested()) {
        const bool due = checkpointWake_.wait_for(lock, stop, std::chrono::milliseconds(500),
                                                  [this] { return checkpointDue_.load(); });
        if (stop.stop_requested()) break;
        checkpointDue_ = false;
        const int frames = logFrames_.load();
        idleWakes = (!due && frames == framesSeen) ? idleWakes + 1 : 0;
        framesSeen = frames;
        if (frames <= copiedFrames_.load()) {
            if (idleWakes >= kIdleTruncateWakes && frames >= limits_.idleTruncate) {
                // Nothing written for a while: a long log is given back to the disk.
                lock.unlock();
                std::lock_guard write(writeMutex_);
                if (sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
                    SQLITE_OK) {
                    copiedFrames_ = 0;
                    logFrames_ = 0;
                }
                lock.lock();
            }
            continue;
        }
        lock.unlock();
        int log = 0;
        int copied = 0;
        // Passive: beside the writers and readers, copying what no reader still needs;
        // this is where the pages are written and synced, so nobody waits for it.
        if (sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) == SQLITE_OK) {
            copiedFrames_ = copied;
        }
        // Woken by the timer, not by 4 MiB of new frames: writes are few, and holding
        // them for a moment costs little.
        if (log >= (due ? limits_.restart : limits_.quietRestart)) {
            // The log starts again from the top only when all of it is in the file, which
            // takes this process's writers held. Passive passes first, until what they
            // would wait for is little: the writes of one short pass. (A pass reports the
            // log as it found it; what came in meanwhile is in the last commit's count.)
            for (int pass = 0; pass < kRestartPasses && logFrames_.load() - copied > kRestartLeft; ++pass) {
                if (sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) !=
                    SQLITE_OK) {
                    break;
                }
            }
            std::lock_guard write(writeMutex_);
            if (sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_RESTART, &log, &copied) ==
                SQLITE_OK) {
                ++restarts_;
                copiedFrames_ = 0;
                logFrames_ = 0;
            } else {
                ++restartsMissed_;
            }
        }
        lock.lock();
    }
}

std::unique_ptr<SqliteStorage::Connection> SqliteStorage::Open() {
    auto connection = std::make_unique<Connection>();
    const int rc = sqlite3_open_v2(file_.c_str(), &connection->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, LogWriteVfs());
    if (rc != SQLITE_OK) {
        if (!connection->db) throw StorageError("cannot open " + file_.string());
        connection->Fail("open " + file_.string());
    }
    connection->busyLimit = lockWait_;
    connection->waits = &lockWaits_;
    connection->timeouts = &lockTimeouts_;
    sqlite3_busy_handler(connection->db, WaitForLock, connection.get());
    // A crash may lose the last moments of writes but never corrupts the file.
    connection->Exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    // Instead of the automatic checkpoint, which would run inside a commit and make every
    // post queued behind it wait for the copying and the sync, the commit only tells the
    // checkpoint thread how long the log is.
    sqlite3_wal_hook(connection->db, OnCommit, this);
    return connection;
}

bool SqliteStorage::CreateAccount(const std::string& playerId, const std::string& email,
                                  const std::string& passwordHash, const std::string& country, std::int64_t now) {
    WriteLease lease(*this);
    Query query(*lease,
                "INSERT INTO players (id, email, password_hash, country, created_at) "
                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (email) DO NOTHING");
    query.Bind(playerId).Bind(email).Bind(passwordHash).Bind(country).Bind(now).Run();
    return query.Changes() == 1;
}

std::optional<Account> SqliteStorage::FindAccount(const std::string& email) {
    Lease lease(*this);
    Query query(*lease, "SELECT id, password_hash FROM players WHERE email = ?");
    query.Bind(email);
    if (!query.Step()) return std::nullopt;
    return Account{query.Text(0), query.Text(1)};
}

bool SqliteStorage::RecordLogin(const std::string& playerId, std::int64_t) {
    WriteLease lease(*this);
    Query query(*lease,
                "UPDATE players SET login_count = login_count + 1 WHERE id = ? "
                "RETURNING login_count");
    query.Bind(playerId);
    const bool first = query.Step() && query.Int(0) == 1;
    while (query.Step()) {
    }
    return first;
}

void SqliteStorage::CreateSession(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) {
    WriteLease lease(*this);
    Query(*lease, "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)")
        .Bind(tokenHash)
        .Bind(playerId)
        .Bind(expiresAt)
        .Run();
}

std::optional<StoredSession> SqliteStorage::FindSession(const std::string& tokenHash, std::int64_t now) {
    Lease lease(*this);
    Query query(*lease, "SELECT player_id, expires_at FROM sessions WHERE token_hash = ? AND expires_at > ?");
    query.Bind(tokenHash).Bind(now);
    if (!query.Step()) return std::nullopt;
    return StoredSession{query.Text(0), query.Int(1)};
}

void SqliteStorage::PurgeSessions(std::int64_t now) {
    WriteLease lease(*this);
    Query(*lease, "DELETE FROM sessions WHERE expires_at <= ?").Bind(now).Run();
}

void SqliteStorage::SetDisplayName(const std::string& playerId, const std::string& name) {
    WriteLease lease(*this);
    Query(*lease, "UPDATE players SET display_name = ? WHERE id = ?").Bind(name).Bind(playerId).Run();
}

void SqliteStorage::SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                                bool isPublic) {
    WriteLease lease(*this);
    (*lease).Exec("BEGIN");
    try {
        for (const auto& [key, value] : data) {
            Query(*lease,
                  "INSERT INTO user_data (player_id, key, value, public) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                  "public = excluded.public")
                .Bind(playerId)
                .Bind(key)
                .Bind(value)
                .Bind(std::int64_t{isPublic ? 1 : 0})
                .Run();
        }
        (*lease).Exec("COMMIT");
    } catch (...) {
        sqlite3_exec((*lease).db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::map<std::string, UserDatum> SqliteStorage::UserData(const std::string& playerId) {
    Lease lease(*this);
    Query query(*lease, "SELECT key, value, public FROM user_data WHERE player_id = ?");
    query.Bind(playerId);
    std::map<std::string, UserDatum> data;
    while (query.Step()) data[query.Text(0)] = UserDatum{query.Text(1), query.Int(2) != 0};
    return data;
}

std::optional<Profile> SqliteStorage::FindProfile(const std::string& playerId) {
    Lease lease(*this);
    Query query(*lease, "SELECT display_name, country FROM players WHERE id = ?");
    query.Bind(playerId);
    if (!query.Step()) return std::nullopt;
    return Profile{playerId, query.Text(0), query.Text(1)};
}

std::vector<std::exception_ptr> SqliteStorage::SetStatisticsOfMany(const std::vector<StatisticsPost>& posts) {
    std::promise<std::vector<std::exception_ptr>> told;
    auto errors = told.get_future();
    PostStatistics(posts, [&told](std::vector<std::exception_ptr> result) { told.set_value(std::move(result)); });
    return errors.get();
}

void SqliteStorage::PostStatistics(std::vector<StatisticsPost> posts, PostsDone done) {
    if (posts.empty()) return done({});
    auto ticket = std::make_unique<Ticket>();
    ticket->errors.resize(posts.size());
    ticket->posts = std::move(posts);
    ticket->done = std::move(done);
    bool wake = false;
    {
        std::lock_guard lock(pendingMutex_);
        try {
            if (!teller_.joinable()) teller_ = std::thread([this] { Tells(); });
            if (!writer_.joinable()) writer_ = std::thread([this] { Writes(); });
        } catch (const std::system_error&) {
            ticket->errors.assign(ticket->errors.size(),
                                  std::make_exception_ptr(StorageError("no thread to write with")));
        }
        if (writer_.joinable()) {
            pending_.push_back(std::move(ticket));
            wake = writerWaiting_;
            writerWaiting_ = false;
        }
    }
    if (ticket) return ticket->done(std::move(ticket->errors));
    if (wake) pendingWake_.notify_one();
}

void SqliteStorage::Writes() {
    // Whatever is posted while one batch is committed goes into the next. This thread does
    // nothing but commit: no event loop's connections wait while their thread writes for
    // everyone, and no turn is handed from thread to thread.
    Tickets batch;
    for (;;) {
        {
            std::unique_lock lock(pendingMutex_);
            while (pending_.empty()) {
                if (stopWriter_) return;
                writerWaiting_ = true;
                pendingWake_.wait(lock);
                writerWaiting_ = false;
            }
            batch.swap(pending_);
        }
        try {
            WriteStatistics(batch);
        } catch (...) {
            // No connection to be had, say: every caller hears of it.
            for (auto& ticket : batch) ticket->errors.assign(ticket->errors.size(), std::current_exception());
        }
        // Telling the posters is another thread's work: each of them hands the answers to an
        // event loop, which may be asleep on another processor.
        {
            std::lock_guard lock(committedMutex_);
            for (auto& ticket : batch) committed_.push_back(std::move(ticket));
        }
        batch.clear();
        committedWake_.notify_one();
    }
}

void SqliteStorage::Tells() {
    Tickets told;
    for (;;) {
        {
            std::unique_lock lock(committedMutex_);
            committedWake_.wait(lock, [this] { return !committed_.empty() || stopTeller_; });
            if (committed_.empty()) return;
            told.swap(committed_);
        }
        for (auto& ticket : told) ticket->done(std::move(ticket->errors));
        told.clear();
    }
}

void SqliteStorage::WriteStatistics(const Tickets& batch) {
    constexpr const char* kUpsert =
        "INSERT INTO statistics (player_id, name, value, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, "
        "updated_at = excluded.updated_at WHERE statistics.value <> excluded.value";
    // Most posts change a value that is there: the update alone finds its row once, where the
    // insert looks for it twice. A new row or an unchanged value falls through to the insert.
    constexpr const char* kUpdate =
        "UPDATE statistics SET value = ?3, updated_at = ?4 WHERE player_id = ?1 AND name = ?2 AND value <> ?3";
    const auto write = [&](Connection& connection, const StatisticsPost& post) {
        for (const StatisticValue& value : post.values) {
            for (const char* sql : {kUpdate, kUpsert}) {
                Query query(connection, sql);
                query.Bind(post.playerId).Bind(value.name).Bind(std::int64_t{value.value}).Bind(post.now).Run();
                if (query.Changes() > 0) break;
            }
        }
    };
    WriteLease lease(*this);
    Connection& connection = *lease;
    try {
        // Prepared once, not parsed again for every batch.
        Query(connection, "BEGIN").Run();
        for (const auto& ticket : batch) {
            for (const StatisticsPost& post : ticket->posts) write(connection, post);
        }
        Query(connection, "COMMIT").Run();
    } catch (const StorageBusy&) {
        // Waiting again for each entry would only multiply the wait.
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    } catch (const StorageError&) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        // One bad post must not fail the others: each on its own, all of it or nothing.
        for (const auto& ticket : batch) {
            for (std::size_t i = 0; i < ticket->posts.size(); ++i) {
                try {
                    connection.Exec("BEGIN");
                    write(connection, ticket->posts[i]);
                    connection.Exec("COMMIT");
                } catch (const StorageError&) {
                    sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
                    ticket->errors[i] = std::current_exception();
                }
            }
        }
    }
}

std::vector<BoardEntry> SqliteStorage::Board(const std::string& statistic, int start, int count) {
    Lease lease(*this);
    Query query(*lease,
                "SELECT player_id, display_name, country, value FROM statistics WHERE name = ? "
                "ORDER BY value DESC, updated_at, player_id LIMIT ? OFFSET ?");
    query.Bind(statistic).Bind(std::int64_t{count}).Bind(std::int64_t{start});
    std::vector<BoardEntry> entries;
    while (query.Step()) {
        entries.push_back(BoardEntry{start + static_cast<int>(entries.size()), query.Text(0), query.Text(1),
                                     query.Text(2), static_cast<std::int32_t>(query.Int(3))});
    }
    return entries;
}

void SqliteStorage::AddReport(const std::string& playerId, const std::string& car, const std::string& reason,
                              std::int64_t now) {
    WriteLease lease(*this);
    Query(*lease, "INSERT INTO reports (player_id, car, reason, created_at) VALUES (?, ?, ?, ?)")
        .Bind(playerId)
        .Bind(car)
        .Bind(reason)
        .Bind(now)
        .Run();
}

std::vector<ReportCount> SqliteStorage::TopReports(int limit) {
    Lease lease(*this);
    Query query(*lease,
                "SELECT car, COUNT(DISTINCT player_id) AS players FROM reports GROUP BY car "
                "ORDER BY players DESC, car LIMIT ?");
    query.Bind(std::int64_t{limit});
    std::vector<ReportCount> counts;
    while (query.Step()) counts.push_back(ReportCount{query.Text(0), query.Int(1)});
    return counts;
}

bool SqliteStorage::AddEvents(const std::string& playerId, const std::string& batch, const std::vector<Event>& events,
                              std::int64_t now) {
    WriteLease lease(*this);
    Connection& connection = *lease;
    connection.Exec("BEGIN");
    try {
        Query claim(connection,
                    "INSERT INTO event_batches (player_id, batch, received_at) VALUES (?, ?, ?) "
                    "ON CONFLICT (player_id, batch) DO NOTHING");
        claim.Bind(playerId).Bind(batch).Bind(now).Run();
        const bool fresh = claim.Changes() == 1;
        if (fresh) {
            for (const Event& event : events) {
                Query(connection,
                      "INSERT INTO events (player_id, batch, name, time, params, received_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)")
                    .Bind(playerId)
                    .Bind(batch)
                    .Bind(event.name)
                    .Bind(event.time)
                    .Bind(event.params)
                    .Bind(now)
                    .Run();
            }
        }
        connection.Exec("COMMIT");
        return fresh;
    } catch (...) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<StoredEvent> SqliteStorage::RecentEvents(int limit) {
    Lease lease(*this);
    Query query(*lease,
                "SELECT player_id, batch, name, time, params, received_at FROM events "
                "ORDER BY id DESC LIMIT ?");
    query.Bind(std::int64_t{limit});
    std::vector<StoredEvent> events;
    while (query.Step()) {
        events.push_back(StoredEvent{query.Text(0), query.Text(1), Event{query.Text(2), query.Text(3), query.Text(4)},
                                     query.Int(5)});
    }
    return events;
}

}  // namespace vorna::server
