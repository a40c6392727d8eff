// What the backend keeps: accounts, sessions, names, user data, statistics and question
// reports. Every call is safe from any worker thread; nothing is remembered between calls
// beyond what is in the database, so several processes may share one.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna::server {

// The database could not do what was asked (connection lost, disk full, ...).
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database is there but held by another writer for longer than a request may wait.
class StorageBusy : public StorageError {
public:
    using StorageError::StorageError;
};

struct Account {
    std::string playerId;
    std::string passwordHash;
};

// Sessions never change once made and are only deleted after they expire, so what one
// look-up found stays true until `expiresAt`.
struct StoredSession {
    std::string playerId;
    std::int64_t expiresAt = 0;
};

struct Profile {
    std::string playerId;
    std::string displayName;
    std::string country;  // two letters, or empty
};

struct BoardEntry {
    int position = 0;  // from 0
    std::string playerId;
    std::string displayName;
    std::string country;
    std::int32_t value = 0;
};

struct ReportCount {
    std::string car;
    std::int64_t players = 0;  // distinct players who reported it
};

// One analytics event as the client sent it; `params` is a JSON object's text.
struct Event {
    std::string name;
    std::string time;  // ISO 8601, UTC
    std::string params;
};

struct StoredEvent {
    std::string playerId;
    std::string batch;
    Event event;
    std::int64_t receivedAt = 0;
};

// A statistic's new value, as one post sends it.
struct StatisticValue {
    std::string name;
    std::int32_t value = 0;
};

struct StatisticsPost {
    std::string playerId;
    std::vector<StatisticValue> values;
    std::int64_t now = 0;
};

struct UserDatum {
    std::string value;
    bool isPublic = false;
};

class Storage {
public:
    virtual ~Storage() = default;

    // False when the e-mail address already has an account.
    [[nodiscard]] virtual bool CreateAccount(const std::string& playerId, const std::string& email,
                                             const std::string& passwordHash, const std::string& country,
                                             std::int64_t now) = 0;
    [[nodiscard]] virtual std::optional<Account> FindAccount(const std::string& email) = 0;
    // True when this was the account's first login.
    [[nodiscard]] virtual bool RecordLogin(const std::string& playerId, std::int64_t now) = 0;

    virtual void CreateSession(const std::string& tokenHash, const std::string& playerId, std::int64_t expiresAt) = 0;
    [[nodiscard]] virtual std::optional<StoredSession> FindSession(const std::string& tokenHash, std::int64_t now) = 0;
    virtual void PurgeSessions(std::int64_t now) = 0;

    virtual void SetDisplayName(const std::string& playerId, const std::string& name) = 0;
    virtual void SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                             bool isPublic) = 0;
    [[nodiscard]] virtual std::map<std::string, UserDatum> UserData(const std::string& playerId) = 0;
    [[nodiscard]] virtual std::optional<Profile> FindProfile(const std::string& playerId) = 0;

    // Several players' posts at once, each all or none: what went wrong with each, or null.
    // A storage may commit them together with other callers' posts.
    [[nodiscard]] virtual std::vector<std::exception_ptr> SetStatisticsOfMany(
        const std::vector<StatisticsPost>& posts) = 0;
    // The same without waiting: `done` hears what went wrong with each post, exactly once,
    // either on this thread before the call returns or later on one of the storage's own.
    // It must not throw, and should be quick: other callers' answers may wait behind it.
    using PostsDone = std::function<void(std::vector<std::exception_ptr>)>;
    virtual void PostStatistics(std::vector<StatisticsPost> posts, PostsDone done) {
        std::vector<std::exception_ptr> errors;
        try {
            errors = SetStatisticsOfMany(posts);
        } catch (...) {
            errors.assign(posts.size(), std::current_exception());
        }
        done(std::move(errors));
    }
    // One value; throws what went wrong.
    void SetStatistic(const std::string& playerId, const std::string& name, std::int32_t value, std::int64_t now) {
        const auto errors = SetStatisticsOfMany({StatisticsPost{playerId, {StatisticValue{name, value}}, now}});
        if (errors.front()) std::rethrow_exception(errors.front());
    }
    // Highest value first; equal values in the order they were reached.
    [[nodiscard]] virtual std::vector<BoardEntry> Board(const std::string& statistic, int start, int count) = 0;

    virtual void AddReport(const std::string& playerId, const std::string& car, const std::string& reason,
                           std::int64_t now) = 0;
    [[nodiscard]] virtual std::vector<ReportCount> TopReports(int limit) = 0;

    // Stores the batch and its events together; false, storing nothing, when this player
    // already sent a batch with this id.
    [[nodiscard]] virtual bool AddEvents(const std::string& playerId, const std::string& batch,
                                         const std::vector<Event>& events, std::int64_t now) = 0;
    // Newest first.
    [[nodiscard]] virtual std::vector<StoredEvent> RecentEvents(int limit) = 0;
};

}  // namespace vorna::server
