// Requests allowed per client address: a bucket of `burst` tokens refilled at `perSecond`.
// The buckets live in this process only; behind several processes each enforces its share.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vorna::server {

class RateLimiter {
public:
    // perSecond <= 0 turns the limit off.
    RateLimiter(double perSecond, double burst);
    // Takes one token for `address` at time `nowMs`; false when none is left, with the
    // seconds until the next one in `retryAfter`.
    [[nodiscard]] bool Allow(const std::string& address, std::int64_t nowMs, int* retryAfter);

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };
    void Prune(std::int64_t nowMs);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::int64_t lastPruneMs_ = 0;
};

}  // namespace vorna::server
