#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace vorna::server {

RateLimiter::RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Allow(const std::string& address, std::int64_t nowMs, int* retryAfter) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    Prune(nowMs);
    auto [it, fresh] = buckets_.try_emplace(address);
    Bucket& bucket = it->second;
    if (fresh) {
        bucket.tokens = burst_;
    } else {
        const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.lastMs));
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_ / 1000.0);
    }
    bucket.lastMs = nowMs;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    if (retryAfter) *retryAfter = static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond_));
    return false;
}

void RateLimiter::Prune(std::int64_t nowMs) {
    // A bucket that has refilled completely is the same as no bucket; drop those now and
    // then so a scan of many addresses cannot grow the map for ever.
    if (nowMs - lastPruneMs_ < 10'000) return;
    lastPruneMs_ = nowMs;
    const double fullAfterMs = burst_ / perSecond_ * 1000.0;
    std::erase_if(buckets_,
                  [&](const auto& entry) { return static_cast<double>(nowMs - entry.second.lastMs) >= fullAfterMs; });
}

}  // namespace vorna::server
