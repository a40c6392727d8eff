// A tiny HTTP responder on 127.0.0.1 for the duel's connection check and downloads: it
// answers every request with 200 and a fixed body, or accepts and never answers, and
// counts what it got.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/Loopback.h"

namespace vorna::test {

// Serves one connection at a time on a thread of its own. The constructor opens the listening
// socket before it starts the thread, so url() works at once; the destructor raises the stop flag
// and joins the thread before closing any socket. The flag and the counter are atomic because two
// threads use them, while held_ needs no lock, as the destructor reads it only after the join.
class LocalResponder {
public:
    enum class Mode { Answer, Silent };

    explicit LocalResponder(Mode mode = Mode::Answer, std::string body = "ok") : mode_(mode), body_(std::move(body)) {
        listen_ = ListenOnLoopback(&port_);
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
            // The short limit brings the loop back to stop_ even when no client comes, so the
            // destructor's join can finish.
            const int c = AcceptWithin(listen_, 20);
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
                // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
                // that has gone away into an error here instead of a SIGPIPE that would end the
                // test process.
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

}  // namespace vorna::test
