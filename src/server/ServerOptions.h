// The server's command line.
#pragma once

#include <string>
#include <vector>

#include "server/Api.h"
#include "server/HttpServer.h"

namespace vorna::server {

struct ServerOptions {
    enum class Mode { Serve, Reports, Help };
    Mode mode = Mode::Serve;
    ListenOptions listen;
    std::string db = "sqlite:vorna-server.db";
    ServiceConfig service;
    int reportLimit = 20;
};

// False with a message for an unknown or malformed option.
[[nodiscard]] bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* out, std::string* error);
[[nodiscard]] const char* ServerUsage();

}  // namespace vorna::server
