// A stand-in for the game backend's login and event-batch calls on 127.0.0.1: it keeps each
// batch once by its id (a batch sent again is answered as a duplicate), can fail the next
// calls, or can store a batch and then drop the connection, as a crash or a lost answer would.
#pragma once

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/Loopback.h"

namespace vorna::test {

// Serves one connection at a time on its own thread: accept, read the whole request, route it by
// its request line, answer and close. The test thread steers it through the two atomic counters
// and reads results with seen(). What was received and which ids were kept are shared between the
// threads under one mutex. An event call passes the token and body checks before its batch id is
// recorded, and only then do the failure counters apply.
class EventsResponder {
public:
    // The socket listens before the thread starts, so url() has its port at once and an early
    // client waits in the backlog instead of being refused.
    EventsResponder() {
        listen_ = ListenOnLoopback(&port_);
        thread_ = std::thread([this] { Serve(); });
    }
    // An idle loop sees the flag within about 20 ms, and a request in progress is finished first.
    // The socket is closed only after the join, so the thread never polls a closed descriptor.
    ~EventsResponder() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::atomic<int> failNext{0};           // answer 503 and keep nothing
    std::atomic<int> storeThenDropNext{0};  // keep the batch, answer nothing

    struct Seen {
        int requests = 0;                  // event calls, answered or not
        std::vector<std::string> batches;  // every batch id received, in order
        std::vector<std::string> stored;   // event names kept, once per batch
        // Repeats of a batch already kept; a batch sent again after a 503 is not one, since
        // nothing was kept the first time.
        int duplicates = 0;
    };
    // Returns a copy, so the caller can go through the lists while the serving thread goes on
    // adding to them.
    Seen seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Serve() {
        while (!stop_) {
            const int c = AcceptWithin(listen_, 20);
            if (c < 0) continue;
            Handle(c);
            ::close(c);
        }
    }

    // Collects bytes until the head and the announced body are both there, since one recv may
    // bring only part of them. `need` stays npos until the blank line is found: with it at offset
    // 100 and a Content-Length of 20, need is 100 + 4 + 20 = 124. Without that header the body
    // counts as empty. Two seconds of silence, a closed connection or an error gives false, and
    // Handle then sends no answer.
    static bool ReadRequest(int c, std::string* head, std::string* body) {
        std::string data;
        char buf[4096];
        std::size_t need = std::string::npos;
        while (need == std::string::npos || data.size() < need) {
            pollfd r{c, POLLIN, 0};
            if (::poll(&r, 1, 2000) <= 0) return false;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
            const std::size_t end = data.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                std::smatch m;
                // Kept in a named string because the match results point into it.
                const std::string h = data.substr(0, end);
                std::size_t length = 0;
                if (std::regex_search(h, m, std::regex("[Cc]ontent-[Ll]ength: *([0-9]+)"))) length = std::stoul(m[1]);
                need = end + 4 + length;
            }
        }
        const std::size_t end = data.find("\r\n\r\n");
        *head = data.substr(0, end);
        *body = data.substr(end + 4);
        return true;
    }

    static void Answer(int c, int status, const std::string& body) {
        const std::string text = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" +
                                 "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                 body;
        (void)::send(c, text.data(), text.size(), MSG_NOSIGNAL);
    }

    void Handle(int c) {
        std::string head, body;
        if (!ReadRequest(c, &head, &body)) return;
        // A prefix test; the space after the path makes it match the whole path, so a longer one
        // falls through to the 404.
        if (head.rfind("POST /v1/login ", 0) == 0) {
            return Answer(c, 200, R"({"playerId":"P1","newlyCreated":false,"sessionToken":"tok","expiresAt":0})");
        }
        if (head.rfind("POST /v1/events ", 0) != 0) return Answer(c, 404, R"({"error":"NotFound"})");
        // Held until the return, so a call's counts and lists change together as seen() sees them.
        // The request is counted before the token check, so a 401 counts too.
        std::lock_guard lock(mutex_);
        ++seen_.requests;
        if (head.find("Authorization: Bearer tok") == std::string::npos)
            return Answer(c, 401, R"({"error":"NotLoggedIn"})");
        // Parsing without exceptions turns malformed text into a value that is not an object,
        // which the next check answers with 400.
        const auto j = nlohmann::json::parse(body, nullptr, false);
        if (!j.is_object() || !j.contains("batch") || !j["batch"].is_string() || !j.contains("events") ||
            !j["events"].is_array() || j["events"].size() > 500 ||
            !std::regex_match(j["batch"].get<std::string>(), std::regex("[A-Za-z0-9_-]{1,64}")))
            return Answer(c, 400, R"({"error":"InvalidBody"})");
        for (const auto& e : j["events"])
            if (!e.is_object() || !e.contains("name") || !e.contains("time") || !e["params"].is_object())
                return Answer(c, 400, R"({"error":"InvalidEvent"})");
        const std::string id = j["batch"];
        // Recorded before the 503 branch: a batch failed once and then sent again appears twice
        // here but once in the stored names.
        seen_.batches.push_back(id);
        if (failNext > 0) {
            --failNext;
            return Answer(c, 503, R"({"error":"StorageUnavailable"})");
        }
        const bool duplicate = !ids_.insert(id).second;
        if (duplicate) {
            ++seen_.duplicates;
        } else {
            for (const auto& e : j["events"]) seen_.stored.push_back(e["name"]);
        }
        // Comes after the id and names are kept, so the client's retry is answered as a duplicate
        // with 0 accepted.
        if (storeThenDropNext > 0) {
            --storeThenDropNext;
            return;  // kept, but the answer never arrives
        }
        Answer(c, 200,
               duplicate ? R"({"accepted":0,"duplicate":true})"
                         : R"({"accepted":)" + std::to_string(j["events"].size()) + R"(,"duplicate":false})");
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    Seen seen_;
    std::set<std::string> ids_;
    std::thread thread_;
};

}  // namespace vorna::test
