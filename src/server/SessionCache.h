// The sessions this process has looked up, by token digest. Every authenticated request
// starts with that look-up, and under a stream of posts a pooled connection's pages are
// stale after each commit; a session cannot change before it expires, so a hit is as good
// as the database's answer, for this process and any other serving the same database.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/Storage.h"

namespace vorna::server {

class SessionCache {
public:
    explicit SessionCache(std::size_t capacity = 1 << 16) : capacity_(capacity) {}

    // The player of a session still valid at `now`, if this cache has it.
    [[nodiscard]] std::optional<std::string> Find(const std::string& tokenHash, std::int64_t now);
    void Remember(const std::string& tokenHash, const StoredSession& session);

private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, StoredSession> sessions_;
};

}  // namespace vorna::server
