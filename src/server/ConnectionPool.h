// The idle database connections of one storage. A call borrows one for its length; when
// none is idle it opens another, so the pool grows to the number of calls at once.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vorna::server {

template <typename Connection>
class ConnectionPool {
public:
    void Put(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }

    // One connection for the length of a call. A connection that has a `broken` flag
    // and had it set (the server dropped it) is not put back.
    class Lease {
    public:
        template <typename Open>
        Lease(ConnectionPool& pool, Open&& open) : pool_(pool), connection_(pool.Take()) {
            if (!connection_) connection_ = std::forward<Open>(open)();
        }
        ~Lease() {
            if constexpr (requires { connection_->broken; }) {
                if (connection_->broken) return;
            }
            pool_.Put(std::move(connection_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

private:
    std::unique_ptr<Connection> Take() {
        std::lock_guard lock(mutex_);
        if (idle_.empty()) return nullptr;
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vorna::server
