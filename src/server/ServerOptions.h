// The server's command line.
#pragma once

#include <string>
#include <vector>

#include "server/Api.h"
#include "server/HttpServer.h"

namespace vorna::server {

inline constexpr int kMaxListLimit = 1000;

struct ServerOptions {
    enum class Mode { Serve, Reports, Events, Help };
    Mode mode = Mode::Serve;
    ListenOptions listen;
    std::string db = "sqlite:vorna-server.db";
    ServiceConfig service;
    int listLimit = 20;  // rows of a listing; at most kMaxListLimit
};

// False with a message for an unknown or malformed option.
[[nodiscard]] bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* out, std::string* error);
[[nodiscard]] const char* ServerUsage();

}  // namespace vorna::server
