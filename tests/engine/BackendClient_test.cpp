/*
 * Checks how the backend client hands answers back, against a real local server on a throwaway
 * database. Requests finish in the background, but their callbacks wait in the main thread queue
 * until the test pumps it, which is what Settle does. The tests also keep a refused login apart
 * from an unreachable server, and make sure that a destroyed client never calls into its former
 * owner.
 */
#include "engine/net/BackendClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/LocalBackend.h"

namespace vorna {
namespace {

class BackendClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side off each other's database.
        file_ =
            std::filesystem::path(::testing::TempDir()) / ("vorna-client-" + std::to_string(::getpid()) + ".sqlite3");
        std::filesystem::remove(file_);
        std::string error;
        local_ = LocalBackend::Start(file_, &error);
        ASSERT_TRUE(local_) << error;
    }
    void TearDown() override {
        // Stop the server first, so that it no longer holds the database when the file and its
        // SQLite side files are removed.
        local_.reset();
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + side);
    }
    static void Settle(const BackendClient& client) {
        // The deadline keeps a lost request from hanging the run; the checks after Settle then
        // fail instead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            MainThreadQueue::RunPending();
        }
    }
    std::filesystem::path file_;
    std::unique_ptr<LocalBackend> local_;
};

TEST_F(BackendClientTest, AnswersArriveOnlyThroughTheMainThreadQueue) {
    // The extra slash checks that a base address may end with one.
    BackendClient client(local_->Url() + "/");
    const auto caller = std::this_thread::get_id();
    bool registered = false;
    client.Register(
        "queue@test.example", "long-enough-1", "NO",
        [&](const std::string& id) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_FALSE(id.empty());
            registered = true;
        },
        [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    // Time enough for the answer to arrive, while nothing pumps the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(registered);  // nothing runs until the queue does
    Settle(client);
    EXPECT_TRUE(registered);
    EXPECT_TRUE(client.IsLoggedIn());

    BackendError failure;
    client.Login("queue@test.example", "wrong-password", nullptr, [&](const BackendError& e) { failure = e; });
    Settle(client);
    EXPECT_TRUE(failure.CredentialsUnknown());
    EXPECT_FALSE(failure.Unreachable());
}

TEST_F(BackendClientTest, UnreachableIsNotUnknownCredentials) {
    // Nothing is expected to listen on this port, so the connection itself fails and no server
    // judges the password.
    BackendClient client("http://127.0.0.1:9");
    BackendError failure;
    client.Login("a@b.c", "whatever-pass", nullptr, [&](const BackendError& e) { failure = e; });
    Settle(client);
    EXPECT_TRUE(failure.Unreachable());
    EXPECT_FALSE(failure.CredentialsUnknown());
    EXPECT_EQ(failure.code, "Unreachable");
}

TEST_F(BackendClientTest, AClientThatIsGoneCallsNothing) {
    bool called = false;
    {
        BackendClient client(local_->Url());
        client.Register(
            "gone@test.example", "long-enough-1", "", [&](const std::string&) { called = true; },
            [&](const BackendError&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The client died with its answer possibly still queued. Running the queue now must not reach
    // the callbacks.
    MainThreadQueue::RunPending();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vorna
