#include "engine/net/LocalBackend.h"

#include "server/HttpServer.h"
#include "server/Service.h"
#include "server/SqliteStorage.h"

namespace vorna {

struct LocalBackend::Parts {
    std::unique_ptr<server::SqliteStorage> storage;
    std::unique_ptr<server::Service> service;
    std::unique_ptr<server::HttpServer> http;
};

std::unique_ptr<LocalBackend> LocalBackend::Start(const std::filesystem::path& file, std::string* error) {
    try {
        auto parts = std::make_unique<Parts>();
        parts->storage = std::make_unique<server::SqliteStorage>(file);
        server::ServiceConfig config;
        // One player on loopback: the limits guard nothing here, and a lighter hash keeps
        // the first start quick on small devices.
        config.requestsPerSecond = 0;
        config.authPerSecond = 0;
        config.hashCost = server::HashCost{2, 4096, 1};
        parts->service = std::make_unique<server::Service>(*parts->storage, config);
        // One loop serves the one player; its logins hash on a thread of their own.
        parts->http = std::make_unique<server::HttpServer>(*parts->service, server::ListenOptions{"127.0.0.1", 0, 1});
        parts->http->Start();
        return std::unique_ptr<LocalBackend>(new LocalBackend(std::move(parts)));
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
}

LocalBackend::LocalBackend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

LocalBackend::~LocalBackend() {
    parts_->http.reset();
    parts_->service.reset();
    parts_->storage.reset();
}

std::string LocalBackend::Url() const { return "http://127.0.0.1:" + std::to_string(parts_->http->Port()); }

}  // namespace vorna
