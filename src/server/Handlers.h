// The operations, grouped by resource (Accounts.cpp, Boards.cpp, Reports.cpp, Events.cpp).
// Each is a function of the call and the storage that returns the answer or throws ApiError.
#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/Api.h"
#include "server/Storage.h"

namespace vorna::server {

struct Call {
    Storage& storage;
    const ServiceConfig& config;
    const nlohmann::json& body;  // null for GET
    const Query& query;
    std::string playerId;  // the session's player; empty for the open operations
    std::int64_t nowSeconds = 0;
};

[[nodiscard]] ApiResponse Json(int status, const nlohmann::json& body);
[[nodiscard]] ApiResponse ErrorAnswer(int status, const std::string& code, const std::string& message);
// The answer for what a handler or the storage threw.
[[nodiscard]] ApiResponse FailureAnswer(const std::exception_ptr& failure);
// A required string member of the body, at most `maxBytes` long.
[[nodiscard]] std::string BodyString(const Call& call, const char* name, std::size_t maxBytes);

// Accounts
[[nodiscard]] ApiResponse Register(const Call& call);
[[nodiscard]] ApiResponse Login(const Call& call);
[[nodiscard]] ApiResponse SetDisplayName(const Call& call);
[[nodiscard]] ApiResponse SetUserData(const Call& call);
[[nodiscard]] ApiResponse GetUserData(const Call& call);
[[nodiscard]] ApiResponse GetProfile(const Call& call);
// Statistics and boards
// The checked values of a post; the service stores them together with other posts.
[[nodiscard]] std::vector<StatisticValue> PostedStatistics(const Call& call);
[[nodiscard]] ApiResponse GetLeaderboard(const Call& call);
// Reports of faulty questions
[[nodiscard]] ApiResponse AddReport(const Call& call);
// Analytics events
[[nodiscard]] ApiResponse PostEvents(const Call& call);

}  // namespace vorna::server
