// Storage in a PostgreSQL database through libpq, for a deployment where several server
// processes share one database. Connections are pooled; each statement is prepared once
// per connection.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

namespace vorna::server {

class PostgresStorage : public Storage {
public:
    // `conninfo` is a libpq connection string or postgresql:// address. Connects, and
    // brings the schema up to date under an advisory lock so processes starting together
    // migrate once; throws StorageError.
    explicit PostgresStorage(std::string conninfo);
    ~PostgresStorage() override;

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
    std::unique_ptr<Connection> Open() const;

    std::string conninfo_;
    ConnectionPool<Connection> pool_;
};

}  // namespace vorna::server
