// The game backend's client: accounts, names, profiles, statistics and leaderboards over
// HTTP with libcurl on a worker thread. Every callback runs on the main thread (through
// the main-thread queue); a client that is gone by then calls nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorna {

struct BackendError {
    int status = 0;    // HTTP status; 0 when the server could not be reached
    std::string code;  // "InvalidCredentials", "Unreachable", ...
    std::string message;
    bool Unreachable() const { return status == 0; }
    // An answer that the e-mail and password are not known (the only failure after which
    // a new account may replace the stored one).
    bool CredentialsUnknown() const { return status == 401 && code == "InvalidCredentials"; }
    std::string Report() const;  // "401 InvalidCredentials: e-mail address or password is wrong"
};

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

struct PlayerProfile {
    std::string playerId;
    std::string displayName;
    std::vector<std::string> countryCodes;  // the profile's locations, first first
};

struct LeaderboardEntry {
    int position = 0;  // from 0
    std::string playerId;
    std::string displayName;
    std::string countryCode;
    std::int32_t value = 0;
};

struct EventBatchResult {
    int accepted = 0;
    bool duplicate = false;  // the server had this batch already
};

class BackendClient {
public:
    template <class T>
    using Done = std::function<void(const T&)>;
    using Failed = std::function<void(const BackendError&)>;
    using Ok = std::function<void()>;

    // `baseUrl` like "http://127.0.0.1:8080" (no trailing slash needed).
    explicit BackendClient(std::string baseUrl);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    const std::string& BaseUrl() const;
    std::string HealthUrl() const;
    // Main thread: whether a login succeeded in this run (and was not logged out).
    bool IsLoggedIn() const;
    void ForgetSession();
    // Requests sent and not yet answered on the main thread.
    int InFlight() const;
    // Expires when this client goes, and with it every answer it still owed.
    std::weak_ptr<const void> Lifetime() const { return shared_; }

    void Register(const std::string& email, const std::string& password, const std::string& country,
                  Done<std::string> ok, Failed fail);
    void Login(const std::string& email, const std::string& password, Done<LoginResult> ok, Failed fail);
    void UpdateDisplayName(const std::string& name, Ok ok, Failed fail);
    void UpdateUserData(const std::map<std::string, std::string>& data, bool isPublic, Ok ok, Failed fail);
    void GetPlayerProfile(const std::string& playerId, Done<PlayerProfile> ok, Failed fail);
    void GetLeaderboard(const std::string& statistic, int start, int maxCount, Done<std::vector<LeaderboardEntry>> ok,
                        Failed fail);
    void UpdateStatistic(const std::string& name, std::int32_t value, Ok ok, Failed fail);
    // `eventsJson`: a JSON array of {"name", "time", "params"}; the same `batchId` sent again
    // is answered as a duplicate and stored once.
    void SendEvents(const std::string& batchId, const std::string& eventsJson, Done<EventBatchResult> ok, Failed fail);
    void SendReport(const std::string& car, const std::string& reason, Ok ok, Failed fail);

    struct Shared;

private:
    struct Reply;
    void Send(std::string method, std::string path, std::string body, std::function<void(const Reply&)> answer,
              Failed fail);
    std::shared_ptr<Shared> shared_;
};

// The client of the running game, attached by its owner (the application); null when the
// game runs without a backend.
class Backend {
public:
    static void Attach(BackendClient* client) { client_ = client; }
    static BackendClient* Client() { return client_; }

private:
    static inline BackendClient* client_ = nullptr;
};

}  // namespace vorna
