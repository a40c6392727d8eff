// Storage in one SQLite file (write-ahead log), the embedded default. Reads run in
// parallel on pooled connections; writes of this process take turns on one connection,
// so they never wait on each other inside SQLite's lock. Posted statistics are queued
// for a thread of their own, which commits what is queued in one transaction, batch after
// batch; another tells each batch's posters.
// The log is folded into the file by a thread of its own, so no request pays for a
// checkpoint, and a lock held elsewhere is waited for in short steps, up to a bound.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

struct sqlite3;

namespace vorna::server {

class SqliteStorage : public Storage {
public:
    // Creates the file if needed and brings its schema up to date; throws StorageError.
    // A lock held elsewhere (another process writing, say) is waited for `lockWait` at
    // most; then the call throws StorageBusy.
    explicit SqliteStorage(const std::filesystem::path& file,
                           std::chrono::milliseconds lockWait = std::chrono::seconds(2));
    // Before any other use of SQLite in a process of its own: turns off the memory
    // statistics, whose one process-wide lock every allocation takes, and puts in the page
    // cache that commits cheaply (PageCache.h).
    static void TuneProcess();
    ~SqliteStorage() override;

    bool CreateAccount(const std::string& playerId, const std::string& email, const std::string& passwordHash,
                       const std::string& country, std::int64_t now) override;
    std::optional<Account> FindAccount(const std::string& email) override;
    bool RecordLogin(const std::string& playerId, std::int64_t now) override;
    void CreateSession(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) override;
    std::optional<StoredSession> FindSession(const std::string& tokenHash, std::int64_t now) override;
    void PurgeSessions(std::int64_t now) override;
    void SetDisplayName(const std::string& playerId, const std::string& name) override;
    void SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                     bool isPublic) override;
    std::map<std::string, UserDatum> UserData(const std::string& playerId) override;
    std::optional<Profile> FindProfile(const std::string& playerId) override;
    std::vector<std::exception_ptr> SetStatisticsOfMany(const std::vector<StatisticsPost>& posts) override;
    void PostStatistics(std::vector<StatisticsPost> posts, PostsDone done) override;
    std::vector<BoardEntry> Board(const std::string& statistic, int start, int count) override;
    void AddReport(const std::string& playerId, const std::string& car, const std::string& reason,
                   std::int64_t now) override;
    std::vector<ReportCount> TopReports(int limit) override;
    bool AddEvents(const std::string& playerId, const std::string& batch, const std::vector<Event>& events,
                   std::int64_t now) override;
    std::vector<StoredEvent> RecentEvents(int limit) override;

    struct Connection;

private:
    class Lease;
    class WriteLease;
    struct Ticket;
    using Tickets = std::vector<std::unique_ptr<Ticket>>;
    // The statistics writer's thread, until stopped with nothing left queued; and the thread
    // that tells the posters of each batch it commits.
    void Writes();
    void Tells();
    std::unique_ptr<Connection> Open();
    void Checkpoints(std::stop_token stop);
    // SQLite's callbacks: after each commit, with the log's length; while a lock is held
    // elsewhere.
    static int OnCommit(void* owner, sqlite3* db, const char* schema, int logFrames);
    static int WaitForLock(void* connection, int attempt);
    // Commits the batch, setting the error of each post that could not be written.
    void WriteStatistics(const Tickets& batch);

    // The log's lengths that set the checkpointer going, in frames of the file's page size.
    struct LogLimits {
        int checkpoint = 0;
        int restart = 0;
        int quietRestart = 0;
        int idleTruncate = 0;
    };

    std::filesystem::path file_;
    std::chrono::milliseconds lockWait_;
    LogLimits limits_;
    ConnectionPool<Connection> pool_;
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writeConnection_;  // used with writeMutex_ held
    std::mutex pendingMutex_;
    std::condition_variable pendingWake_;
    Tickets pending_;
    bool writerWaiting_ = false;
    bool stopWriter_ = false;
    std::thread writer_;  // started by the first post
    // Committed batches whose posters are still to hear of it; the telling thread's, started
    // with the writer.
    std::mutex committedMutex_;
    std::condition_variable committedWake_;
    Tickets committed_;
    bool stopTeller_ = false;
    std::thread teller_;
    std::mutex checkpointMutex_;
    std::condition_variable_any checkpointWake_;
    std::atomic<bool> checkpointDue_{false};
    std::atomic<int> logFrames_{0};     // frames in the log, as of the last commit
    std::atomic<int> copiedFrames_{0};  // of those, already in the file
    std::atomic<long> lockWaits_{0};
    std::atomic<long> lockTimeouts_{0};
    std::atomic<long> restarts_{0};
    std::atomic<long> restartsMissed_{0};
    std::jthread checkpointer_;  // last: stopped before the rest goes
};

}  // namespace vorna::server
