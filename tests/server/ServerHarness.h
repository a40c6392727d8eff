// A backend on 127.0.0.1 for the tests: the service and its HTTP server in this process
// over SQLite or PostgreSQL, a small HTTP client, and child vorna-server processes.
// PostgreSQL tests need VORNA_TEST_POSTGRES (a postgresql:// address of a throwaway
// cluster, which scripts/test.sh starts); without it they are skipped.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/Credentials.h"
#include "server/HttpServer.h"
#include "server/OpenStorage.h"
#include "server/Service.h"
#include "server/Storage.h"

namespace vorna::server::test {

struct Reply {
    int status = 0;
    nlohmann::json body;  // null when the body is not JSON
    std::string retryAfter;
};

// One request per connection, like a fresh game start. (HttpClient.cpp: the HTTP library is
// compiled once, not in every test file.)
Reply Request(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body = {},
              const std::string& token = {});

// Writes `bytes` as they are and returns whatever the server answers until it closes.
std::string RawExchange(std::uint16_t port, const std::string& bytes);

inline std::string PostgresAddress() {
    const char* address = std::getenv("VORNA_TEST_POSTGRES");
    return address ? address : "";
}

// A schema of its own in the test cluster, dropped at the end; its address selects it.
class PostgresSchema {
public:
    PostgresSchema() : name_("t" + RandomHex(8)) {
        Exec("CREATE SCHEMA " + name_);
        const char* joiner = PostgresAddress().find('?') == std::string::npos ? "?" : "&";
        address_ = PostgresAddress() + joiner + "options=-csearch_path%3D" + name_;
    }
    ~PostgresSchema() { Exec("DROP SCHEMA " + name_ + " CASCADE"); }
    const std::string& Address() const { return address_; }

private:
    void Exec(const std::string& sql) const {
        PGconn* conn = PQconnectdb(PostgresAddress().c_str());
        PGresult* result = PQexec(conn, ("SET client_min_messages = warning; " + sql).c_str());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
    }
    std::string name_;
    std::string address_;
};

// Fast hashes: the tests make many accounts.
inline ServiceConfig TestConfig() {
    ServiceConfig config;
    config.hashCost = HashCost{1, 256, 1};
    config.requestsPerSecond = 0;
    config.authPerSecond = 0;
    return config;
}

class Backend {
public:
    // kind: "sqlite" or "postgresql"; `folder` holds the SQLite file.
    Backend(const std::string& kind, const std::filesystem::path& folder, ServiceConfig config = TestConfig())
        : clock_(std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000)), nowMs_(*clock_) {
        if (kind == "postgresql") {
            schema_ = std::make_unique<PostgresSchema>();
            dbAddress_ = schema_->Address();
        } else {
            std::filesystem::create_directories(folder);
            dbAddress_ = "sqlite:" + (folder / "backend.db").string();
        }
        storage_ = OpenStorage(dbAddress_);
        config.clockMs = [clock = clock_] { return clock->load(); };
        service_ = std::make_unique<Service>(*storage_, config);
        server_ = std::make_unique<HttpServer>(*service_, ListenOptions{"127.0.0.1", 0, 4});
        server_->Start();
    }
    ~Backend() {
        server_.reset();
        service_.reset();
        storage_.reset();
    }
    std::uint16_t Port() const { return server_->Port(); }
    Storage& Store() { return *storage_; }
    const std::string& DbAddress() const { return dbAddress_; }
    void AdvanceSeconds(std::int64_t seconds) { nowMs_ += seconds * 1000; }

    Reply Get(const std::string& target, const std::string& token = {}) {
        return Request(Port(), "GET", target, {}, token);
    }
    Reply Post(const std::string& target, const nlohmann::json& body, const std::string& token = {}) {
        return Request(Port(), "POST", target, body.dump(), token);
    }
    // Registers and logs in; returns {playerId, token}.
    std::pair<std::string, std::string> NewPlayer(const std::string& email, const std::string& country = "FI") {
        const Reply registered =
            Post("/v1/register", {{"email", email}, {"password", "secret-pass"}, {"country", country}});
        EXPECT_EQ(registered.status, 201) << registered.body;
        const Reply login = Post("/v1/login", {{"email", email}, {"password", "secret-pass"}});
        EXPECT_EQ(login.status, 200) << login.body;
        return {login.body.value("playerId", ""), login.body.value("sessionToken", "")};
    }

private:
    std::unique_ptr<PostgresSchema> schema_;
    std::string dbAddress_;
    std::unique_ptr<Storage> storage_;
    std::shared_ptr<std::atomic<std::int64_t>> clock_;
    std::atomic<std::int64_t>& nowMs_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<HttpServer> server_;
};

// A vorna-server child process; stopped (SIGTERM) when this goes away. With `serve`,
// waits for its "listening" line and reads the port from it.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, bool serve) {
        int out[2];
        int err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> all = {VORNA_SERVER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, VORNA_SERVER_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
        if (!serve) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::regex listening("listening on [^ ]*:([0-9]+)");
        while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{errFd_, POLLIN, 0};
            if (poll(&fd, 1, 200) <= 0) continue;
            char chunk[512];
            const auto got = read(errFd_, chunk, sizeof chunk);
            if (got <= 0) break;
            errText_.append(chunk, static_cast<std::size_t>(got));
            std::smatch match;
            if (std::regex_search(errText_, match, listening)) {
                port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
            }
        }
        EXPECT_NE(port_, 0) << errText_;
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        close(outFd_);
        close(errFd_);
    }
    std::uint16_t Port() const { return port_; }
    // Waits for the process to end by itself; its exit code, standard output and error.
    int Finish(std::string* output, std::string* errors = nullptr) {
        output->clear();
        ReadAll(outFd_, output);
        ReadAll(errFd_, &errText_);
        if (errors) *errors = errText_;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static void ReadAll(int fd, std::string* into) {
        char chunk[4096];
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
            into->append(chunk, static_cast<std::size_t>(got));
        }
    }
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::uint16_t port_ = 0;
    std::string errText_;
};

// Base for tests run once per storage.
class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && PostgresAddress().empty()) {
            GTEST_SKIP() << "VORNA_TEST_POSTGRES is not set (scripts/test.sh starts a cluster); "
                            "PostgreSQL tests skipped";
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        folder_ =
            std::filesystem::path(::testing::TempDir()) / ("vorna-server-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        backend_ = std::make_unique<Backend>(GetParam(), folder_);
    }
    void TearDown() override {
        backend_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    Backend& B() { return *backend_; }
    std::filesystem::path folder_;
    std::unique_ptr<Backend> backend_;
};

inline std::string ParamName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace vorna::server::test
