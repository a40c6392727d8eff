// The backend's operations over one storage: routes a request to its handler, checks the
// session and the rate limits, and turns every failure into a JSON error with a status.
#pragma once

#include <functional>
#include <memory>

#include "server/Api.h"
#include "server/RateLimiter.h"
#include "server/Storage.h"

namespace vorna::server {

class Service {
public:
    using Done = std::function<void(ApiResponse)>;

    Service(Storage& storage, ServiceConfig config);
    // Calls `done` once with the answer: before returning, or for a post of statistics
    // from the storage's writer thread once they are committed. Never throws.
    void Handle(const ApiRequest& request, Done done);
    // Waits for the answer.
    [[nodiscard]] ApiResponse Handle(const ApiRequest& request);
    [[nodiscard]] std::int64_t NowMs() const;

private:
    // The answer, or an empty one after moving `done` on to a deferred operation.
    ApiResponse Answer(const ApiRequest& request, Done& done);

    Storage& storage_;
    ServiceConfig config_;
    RateLimiter requests_;
    RateLimiter logins_;
};

}  // namespace vorna::server
