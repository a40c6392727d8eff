// A tiny HTTP responder on 127.0.0.1 for the duel's connection check and downloads: it
// answers every request with 200 and a fixed body, or accepts and never answers, and
// counts what it got.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vorna::test {

class LocalResponder {
public:
    enum class Mode { Answer, Silent };

    explicit LocalResponder(Mode mode = Mode::Answer, std::string body = "ok") : mode_(mode), body_(std::move(body)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalResponder() {
        stop_ = true;
        thread_.join();
        for (int c : held_) ::close(c);
        ::close(listen_);
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/health"; }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            ++requests_;
            if (mode_ == Mode::Silent) {
                held_.push_back(c);  // open, never answered
                continue;
            }
            char buf[2048];
            pollfd r{c, POLLIN, 0};
            if (::poll(&r, 1, 1000) > 0) (void)::recv(c, buf, sizeof buf, 0);
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                                       body_;
            for (std::size_t sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(c);
        }
    }

    Mode mode_;
    std::string body_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};

// A port on 127.0.0.1 with nothing listening: bound, then closed again.
inline int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

}  // namespace vorna::test
