// The backend's operations over one storage: routes a request to its handler, checks the
// session and the rate limits, and turns every failure into a JSON error with a status.
#pragma once

#include <memory>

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
    [[nodiscard]] std::int64_t NowMs() const;

private:
    Storage& storage_;
    ServiceConfig config_;
    RateLimiter requests_;
    RateLimiter logins_;
    SessionCache sessions_;
};

}  // namespace vorna::server
