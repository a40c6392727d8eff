// The backend's operations over one storage: routes a request to its handler, checks the
// session and the rate limits, and turns every failure into a JSON error with a status.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "server/Api.h"
#include "server/RateLimiter.h"
#include "server/SessionCache.h"
#include "server/Storage.h"

namespace vorna::server {

class Service {
public:
    Service(Storage& storage, ServiceConfig config);
    // Never throws.
    [[nodiscard]] ApiResponse Handle(const ApiRequest& request);
    // Registration and login: each costs a password hash, tens of milliseconds.
    [[nodiscard]] static bool IsCostly(const ApiRequest& request);
    // The answers in order; posted statistics among them are stored in one go.
    [[nodiscard]] std::vector<ApiResponse> HandleAll(const std::vector<ApiRequest>& requests);
    // The same without waiting for the storage: `done` gets the answers once, before the call
    // returns or later on one of the storage's threads.
    using Answered = std::function<void(std::vector<ApiResponse>)>;
    void HandleAll(const std::vector<ApiRequest>& requests, Answered done);
    [[nodiscard]] std::int64_t NowMs() const;

private:
    // The answer, or none when the request is a post whose values are now in `post`.
    std::optional<ApiResponse> Answer(const ApiRequest& request, StatisticsPost* post);

    Storage& storage_;
    ServiceConfig config_;
    RateLimiter requests_;
    RateLimiter logins_;
    SessionCache sessions_;
};

}  // namespace vorna::server
