// The network side: HTTP/1.1 with keep-alive on Boost.Beast, one event loop per thread,
// each serving the connections dealt to it, and a few threads for password hashes.
// Bodies above the limit are refused before they are read; idle or slow connections are
// closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/Service.h"

namespace vorna::server {

struct ListenOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;  // 0 picks a free one
    int threads = 0;         // 0: one per processor
};

class HttpServer {
public:
    // Binds at once; throws std::runtime_error when the address cannot be used.
    HttpServer(Service& service, const ListenOptions& options);
    ~HttpServer();  // Stop()
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    [[nodiscard]] std::uint16_t Port() const;
    // Starts the threads and returns.
    void Start();
    // Blocks until Stop() is called from another thread or a signal handler.
    void Wait();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna::server
