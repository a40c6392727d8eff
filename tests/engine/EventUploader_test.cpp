// The analytics log going to the backend in batches: every line exactly once, through
// failures, lost answers, restarts, damaged lines and a log that was replaced.
#include "engine/net/EventUploader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/BackendClient.h"
#include "engine/platform/Analytics.h"
#include "support/EventsResponder.h"

namespace vorna {
namespace {
namespace fs = std::filesystem;
using test::EventsResponder;

// The log and mark paths belong to the fixture and outlive each uploader, so a second uploader in
// the same test plays the part of a restarted game. Time is handed to Pump as a number, which lets
// the retry waits be tested without sleeping.
class EventUploaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::SetConsentKey("");  // consent has its own tests with the game's key
        // The counter separates the tests of one process and the process id separates processes,
        // so no log or mark is shared.
        static int counter = 0;
        dir_ = fs::path(::testing::TempDir()) /
               ("vorna-upload-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_ = dir_ / "analytics.jsonl";
        mark_ = dir_ / "analytics.sent";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Append(int count, const std::string& prefix = "e") {
        // Append mode also creates the file, so this serves for the first lines as well as for a
        // log that was just removed.
        std::ofstream out(log_, std::ios::app | std::ios::binary);
        for (int i = 0; i < count; ++i) {
            // The numbering runs on across calls: Append(3) followed by Append(2) writes e1 to e5.
            // Event names therefore stay unique in a test even when the log is replaced.
            out << nlohmann::json{{"event", prefix + std::to_string(next_++)}, {"time", "2026-01-02T03:04:05Z"}}.dump()
                << '\n';
        }
    }
    static void Settle(const BackendClient& client) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            MainThreadQueue::RunPending();
        }
        // One more run delivers anything that was queued as the last request finished.
        MainThreadQueue::RunPending();
    }
    static void LogIn(BackendClient& client) {
        client.Login("a@b.example", "long-enough-1", nullptr,
                     [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
        Settle(client);
        // This ASSERT leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(client.IsLoggedIn());
    }
    // Pumps at `now` until nothing more leaves.
    static void Drain(EventUploader& uploader, const BackendClient& client, double now) {
        // The cap of 50 rounds keeps an uploader that resends without end from hanging the test.
        for (int i = 0; i < 50; ++i) {
            uploader.Pump(now);
            // Nothing is being sent when the log is used up, the player is not signed in, the
            // consent is absent or a retry wait is running. As `now` stays fixed, that wait cannot
            // end within one Drain, so a failed batch costs one request per call.
            if (!uploader.Sending()) break;
            Settle(client);
        }
    }
    static std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i) names.push_back("e" + std::to_string(i));
        return names;
    }

    fs::path dir_, log_, mark_;
    int next_ = 1;
};

TEST_F(EventUploaderTest, SendsEveryLineOnceInContiguousBatchesWithinTheLimits) {
    EventsResponder server;
    BackendClient client(server.url());
    Append(1201);
    EventUploader uploader(log_, mark_, &client);
    // The log already has lines, so only the missing login can hold them back.
    uploader.Pump(0);
    EXPECT_FALSE(uploader.Sending()) << "nothing leaves before the player is signed in";
    LogIn(client);
    Drain(uploader, client, 0);

    const auto seen = server.seen();
    EXPECT_EQ(seen.stored, Names(1, 1201));
    EXPECT_EQ(uploader.SentLines(), 1201u);
    ASSERT_GE(seen.batches.size(), 3u);
    // Ids name the install and the lines: "<install>-<first>-<last>", one after the other.
    std::uint64_t expectFirst = 1;
    for (const std::string& id : seen.batches) {
        const std::string prefix = uploader.InstallId() + "-" + std::to_string(expectFirst) + "-";
        ASSERT_EQ(id.rfind(prefix, 0), 0u) << id;
        const std::uint64_t last = std::stoull(id.substr(prefix.size()));
        EXPECT_LE(last - expectFirst + 1, static_cast<std::uint64_t>(EventUploader::kMaxEvents));
        EXPECT_LE(id.size(), 64u);
        expectFirst = last + 1;
    }
    // One past the last line, which shows that the batches together cover all 1201.
    EXPECT_EQ(expectFirst, 1202u);
}

TEST_F(EventUploaderTest, AFailedBatchStaysAndIsSentLaterExactlyOnce) {
    EventsResponder server;
    BackendClient client(server.url());
    LogIn(client);
    Append(10);
    // The first two requests fail, which is enough to see the wait start and then grow.
    server.failNext = 2;
    EventUploader uploader(log_, mark_, &client);
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().requests, 1);
    Drain(uploader, client, EventUploader::kFirstRetrySeconds - 1);
    EXPECT_EQ(server.seen().requests, 1) << "the wait after a failure is kept";
    Drain(uploader, client, EventUploader::kFirstRetrySeconds);
    EXPECT_EQ(server.seen().requests, 2);
    EXPECT_EQ(uploader.SentLines(), 0u);
    // The second failure came at one retry interval and the doubled wait adds two more, so the
    // third attempt is due at three.
    Drain(uploader, client, EventUploader::kFirstRetrySeconds * 3);  // the wait doubled
    const auto seen = server.seen();
    EXPECT_EQ(seen.requests, 3);
    EXPECT_EQ(seen.stored, Names(1, 10));
    // The responder lists refused batches too. The first and third attempts carry the same id
    // because no line was confirmed between them.
    EXPECT_EQ(seen.batches[0], seen.batches[2]);
    EXPECT_EQ(uploader.SentLines(), 10u);
    Drain(uploader, client, 1000);
    EXPECT_EQ(server.seen().requests, 3) << "nothing is sent twice";
}

TEST_F(EventUploaderTest, AnAnswerLostAfterTheServerKeptTheBatchIsDeduplicatedAcrossARestart) {
    EventsResponder server;
    // The server keeps the batch, but its answer never arrives. To the uploader this looks like
    // any other failure.
    server.storeThenDropNext = 1;
    std::string firstId;
    {
        BackendClient client(server.url());
        LogIn(client);
        Append(5);
        EventUploader uploader(log_, mark_, &client);
        Drain(uploader, client, 0);
        // Without an answer nothing counts as sent, although the server already has all five
        // lines.
        EXPECT_EQ(uploader.SentLines(), 0u);
        firstId = server.seen().batches.at(0);
    }           // the game is killed here
    Append(5);  // and the next run reports more before the batch goes again
    BackendClient client(server.url());
    LogIn(client);
    EventUploader uploader(log_, mark_, &client);
    Drain(uploader, client, 0);
    const auto seen = server.seen();
    ASSERT_GE(seen.batches.size(), 3u);
    // Ten lines are waiting now, yet the repeat must cover only the first five. A batch grown to
    // ten would have another id, and the server could not recognise the lines it already holds.
    // The new lines follow in a batch of their own.
    EXPECT_EQ(seen.batches[1], firstId) << "the same lines go under the same id";
    EXPECT_EQ(seen.duplicates, 1);
    EXPECT_EQ(seen.stored, Names(1, 10));
    EXPECT_EQ(uploader.SentLines(), 10u);
}

TEST_F(EventUploaderTest, DamagedLinesAreSkippedAndALineStillBeingWrittenWaits) {
    EventsResponder server;
    BackendClient client(server.url());
    LogIn(client);
    Append(1);
    { std::ofstream(log_, std::ios::app) << "{\"event\": broken\n{\"event\":\"e2\",\"time\":\"2026-01-02T03:04:05Z\""; }
    EventUploader uploader(log_, mark_, &client);
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().stored, Names(1, 1));
    // The damaged second line is passed over and counted, so it cannot hold up the log. The third
    // has no newline yet and is not counted.
    EXPECT_EQ(uploader.SentLines(), 2u);
    { std::ofstream(log_, std::ios::app) << "}\n"; }
    // The line is complete now, and the same uploader picks it up where it stopped.
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().stored, Names(1, 2));
    EXPECT_EQ(uploader.SentLines(), 3u);
}

TEST_F(EventUploaderTest, AReplacedLogIsCountedAfreshUnderANewInstallId) {
    EventsResponder server;
    BackendClient client(server.url());
    LogIn(client);
    Append(3);
    EventUploader uploader(log_, mark_, &client);
    Drain(uploader, client, 0);
    const std::string before = uploader.InstallId();
    fs::remove(log_);
    // The new log has two lines where three were already sent, so the old count no longer fits it.
    Append(2);
    Drain(uploader, client, 0);
    const auto seen = server.seen();
    EXPECT_EQ(seen.stored, Names(1, 5));
    EXPECT_EQ(seen.duplicates, 0);
    // Line numbers begin again at 1. Under the old install id the server could take the new lines
    // for ones it has already stored.
    EXPECT_NE(uploader.InstallId(), before);
    EXPECT_EQ(seen.batches.back(), uploader.InstallId() + "-1-2");
}

TEST_F(EventUploaderTest, EventsReportedByTheGameArriveWithTheirParameters) {
    EventsResponder server;
    BackendClient client(server.url());
    LogIn(client);
    Analytics::SetLogFile(log_);
    Analytics::Report("Report mistake", R"({"mode":"Mode [Year]","car_1":"3","car_2":"17"})");
    Analytics::Report("INT ADS Watched");
    // An empty path ends the logging before the upload starts, so the file no longer changes while
    // it is read.
    Analytics::SetLogFile({});
    EventUploader uploader(log_, mark_, &client);
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().stored, (std::vector<std::string>{"Report mistake", "INT ADS Watched"}));
}

TEST_F(EventUploaderTest, NothingLeavesWhileTheConsentIsAbsent) {
    EventsResponder server;
    BackendClient client(server.url());
    LogIn(client);
    Append(3);
    EventUploader uploader(log_, mark_, &client);
    Analytics::SetConsentKey("consent_for_this_test");  // no preferences here: absent
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().requests, 0);
    // An empty key lifts the consent check. The same uploader now sends the three lines, so
    // holding them back did not lose or skip them.
    Analytics::SetConsentKey("");
    Drain(uploader, client, 0);
    EXPECT_EQ(server.seen().stored, Names(1, 3));
}

TEST(AnalyticsKey, OnlyTheUsualUuidFormIsAccepted) {
    // Hex digits may be upper or lower case, even mixed within one key.
    for (const char* good : {"4f6a2c1e-9b3d-4e8a-a7c5-2d1f0b9e8c73", "ABCDEF01-2345-6789-abcd-ef0123456789"})
        EXPECT_TRUE(Analytics::IsApiKey(good)) << good;
    // In order: empty, no dashes, one digit short, one digit too many, an underscore in place of a
    // dash, and a letter that is not a hex digit.
    for (const char* bad : {"", "4f6a2c1e9b3d4e8aa7c52d1f0b9e8c73", "4f6a2c1e-9b3d-4e8a-a7c5-2d1f0b9e8c7",
                            "4f6a2c1e-9b3d-4e8a-a7c5-2d1f0b9e8c733", "4f6a2c1e-9b3d-4e8a-a7c5_2d1f0b9e8c73",
                            "4f6a2c1g-9b3d-4e8a-a7c5-2d1f0b9e8c73"})
        EXPECT_FALSE(Analytics::IsApiKey(bad)) << bad;
}

}  // namespace
}  // namespace vorna
