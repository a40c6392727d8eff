#include "server/SessionCache.h"

namespace vorna::server {

std::optional<std::string> SessionCache::Find(const std::string& tokenHash, std::int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(tokenHash);
    if (it == sessions_.end()) return std::nullopt;
    if (it->second.expiresAt <= now) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->second.playerId;
}

void SessionCache::Remember(const std::string& tokenHash, const StoredSession& session) {
    std::lock_guard lock(mutex_);
    // Full: start again rather than keep an order of use; the database still has them all.
    if (sessions_.size() >= capacity_) sessions_.clear();
    sessions_.insert_or_assign(tokenHash, session);
}

}  // namespace vorna::server
