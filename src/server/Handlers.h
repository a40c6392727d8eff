// The operations, grouped by resource (Accounts.cpp, Boards.cpp, Reports.cpp, Events.cpp).
// Each is a function of the call and the storage that returns the answer or throws ApiError.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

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
[[nodiscard]] ApiResponse UpdateStatistics(const Call& call);
[[nodiscard]] ApiResponse GetLeaderboard(const Call& call);
// Reports of faulty questions
[[nodiscard]] ApiResponse AddReport(const Call& call);
// Analytics events
[[nodiscard]] ApiResponse PostEvents(const Call& call);

}  // namespace vorna::server
