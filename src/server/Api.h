// One request and its answer as the handlers see them, apart from any socket.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "server/Credentials.h"

namespace vorna::server {

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query: "/v1/leaderboard?statistic=rating"
    std::string body;
    std::string authorization;  // the Authorization header, if any
    std::string address;        // the client's address, for the rate limits
};

struct ApiResponse {
    int status = 200;
    std::string body;    // JSON; empty for 204
    int retryAfter = 0;  // seconds, for 429
};

struct ServiceConfig {
    HashCost hashCost;
    std::int64_t sessionSeconds = 24 * 3600;
    // Per client address; <= 0 turns a limit off.
    double requestsPerSecond = 50;
    double requestBurst = 200;
    // Registration and login cost a password hash each, so they have a tighter limit.
    double authPerSecond = 2;
    double authBurst = 20;
    // Milliseconds since the epoch; tests replace it.
    std::function<std::int64_t()> clockMs;
};

// Thrown by handlers: becomes {"error": code, "message": message} with `status`.
struct ApiError {
    int status;
    std::string code;
    std::string message;
};

using Query = std::map<std::string, std::string>;

}  // namespace vorna::server
