// What the server does with broken, oversized, misrouted and too many requests, and with
// batches of analytics events, which clients resend when an answer is lost.
#include "ServerHarness.h"

namespace vorna::server::test {
namespace {

class Requests : public StorageTest {};

// The table goes through Request, which sends proper HTTP; RawExchange then writes bytes as they
// are. One server in the test process takes it all, so the health check at the end is answered by
// the server that received the bad input.
TEST_P(Requests, BrokenInputGetsAJsonErrorAndTheServerStaysUp) {
    const auto port = B().Port();
    struct Case {
        const char* method;
        const char* target;
        std::string body;
        int status;
        const char* error;
    };
    // 400 covers two errors: `[1,2]` is valid JSON but not an object and gives MalformedBody,
    // while a password of the wrong type gives MissingField. Spaces before `{}` are legal JSON, so
    // the 413 comes from the size of 20,002 bytes, not from the syntax.
    const Case cases[] = {
        {"POST", "/v1/login", "{\"email\":", 400, "MalformedBody"},
        {"POST", "/v1/login", "[1,2]", 400, "MalformedBody"},
        {"POST", "/v1/login", "", 400, "MalformedBody"},
        {"POST", "/v1/login", std::string(20000, ' ') + "{}", 413, "BodyTooLarge"},
        {"POST", "/v1/login", "{\"email\":\"a@b.c\",\"password\":[]}", 400, "MissingField"},
        {"GET", "/v1/login", "", 405, "MethodNotAllowed"},
        {"DELETE", "/v1/statistics", "", 405, "MethodNotAllowed"},
        {"GET", "/v2/everything", "", 404, "NotFound"},
        {"GET", "/../../etc/passwd", "", 404, "NotFound"},
    };
    for (const Case& c : cases) {
        const Reply reply = Request(port, c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(reply.body["error"], c.error) << c.method << " " << c.target;
    }

    // Bytes that are not HTTP, a body longer than the limit announced up front, and
    // headers that never end.
    EXPECT_NE(RawExchange(port, "\x01\x02 hello\r\n\r\n").find("400"), std::string::npos);
    // One byte of the announced 99,999,999 is sent. The refusal has to come from the header alone;
    // a server that waited for the rest of the body would leave this exchange without its 413.
    EXPECT_NE(RawExchange(port,
                          "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: "
                          "99999999\r\n\r\n{")
                  .find("413"),
              std::string::npos);
    EXPECT_NE(RawExchange(port, "GET /health HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n").find("431"),
              std::string::npos);
    EXPECT_NE(RawExchange(port, "POST /v1/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n").find("400"),
              std::string::npos);

    const Reply health = Request(port, "GET", "/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["status"], "ok");
}

// HTTP/1.1 keeps a connection open unless told otherwise, so the first request needs no header for
// it. Both are written at once, and the second asks for the close that RawExchange waits for.
TEST_P(Requests, KeepAliveServesSeveralRequestsOnOneConnection) {
    const std::string two =
        "GET /health HTTP/1.1\r\nHost: x\r\n\r\nGET /health HTTP/1.1\r\nHost: x\r\n"
        "Connection: close\r\n\r\n";
    const std::string answer = RawExchange(B().Port(), two);
    std::size_t count = 0;
    for (auto at = answer.find("HTTP/1.1 200"); at != std::string::npos; at = answer.find("HTTP/1.1 200", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

// The string reaches Backend, where "postgresql" creates a schema and any other value opens a
// SQLite file; ParamName makes it the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Storage, Requests, ::testing::Values("sqlite", "postgresql"), ParamName);

class Events : public StorageTest {
protected:
    // Valid unless an argument spoils it, so a refusal can be put down to that argument. The
    // default `params` is an empty object because an array is refused.
    static nlohmann::json Event(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) {
        return {{"name", name}, {"time", "2026-12-24T05:40:23.125Z"}, {"params", params}};
    }
    Reply PostBatch(const std::string& token, const std::string& batch, const nlohmann::json& events) {
        return B().Post("/v1/events", {{"batch", batch}, {"events", events}}, token);
    }
    // `accepted` counts the events stored by this request, so it is 0 for a resend and for an
    // empty new batch alike; `duplicate` tells the two apart.
    static void ExpectAnswer(const Reply& reply, int accepted, bool duplicate) {
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.body["accepted"], accepted) << reply.body;
        EXPECT_EQ(reply.body["duplicate"], duplicate) << reply.body;
    }
};

TEST_P(Events, ABatchIsStoredOnceInTheOrderSent) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const auto [b, tb] = B().NewPlayer("b@auto.example");
    const nlohmann::json params = {{"level", 3}, {"car", "Ardea 2'; DROP TABLE events;--"}, {"deep", {{"x", {1, 2}}}}};
    ExpectAnswer(PostBatch(ta, "run-1_A", {Event("level_start", params), Event("answer"), Event("level_end")}), 3,
                 false);
    // A resend, even with other content, stores nothing; the same id from another player is its own batch.
    ExpectAnswer(PostBatch(ta, "run-1_A", {Event("level_start"), Event("other")}), 0, true);
    // json::array is spelled out because braces round a single json value may be read as a copy of
    // that value, not as a list of one.
    ExpectAnswer(PostBatch(tb, "run-1_A", nlohmann::json::array({Event("menu_open")})), 1, false);
    ExpectAnswer(PostBatch(tb, "empty", nlohmann::json::array()), 0, false);

    // Newest first, across players: the first batch comes back reversed, behind the later event of
    // the other player. Four rows are 3 + 1, so the resend and the empty batch added none.
    const auto stored = B().Store().RecentEvents(10);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].playerId, b);
    EXPECT_EQ(stored[0].event.name, "menu_open");
    EXPECT_EQ(stored[1].event.name, "level_end");
    EXPECT_EQ(stored[2].event.name, "answer");
    EXPECT_EQ(stored[3].event.name, "level_start");
    EXPECT_EQ(stored[3].playerId, a);
    EXPECT_EQ(stored[3].batch, "run-1_A");
    EXPECT_EQ(stored[3].event.time, "2026-12-24T05:40:23.125Z");
    EXPECT_EQ(nlohmann::json::parse(stored[3].event.params), params);
    EXPECT_EQ(stored[2].event.params, "{}");
    EXPECT_EQ(B().Store().RecentEvents(1).size(), 1u);
}

// Six requests race with one token and one batch id. If looking the id up and recording it were
// separate steps, two of them could both find it free, and four rows would be stored instead of
// two.
TEST_P(Events, TheSameBatchSentAtOnceIsStoredOnce) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const nlohmann::json events = {Event("one"), Event("two")};
    std::atomic<int> fresh = 0;
    std::atomic<int> duplicates = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        // `ta` is a structured binding, which a lambda could not capture before C++20, so the
        // init-capture copies it into an ordinary variable.
        threads.emplace_back([&, token = ta] {
            const Reply reply = PostBatch(token, "retry", events);
            if (reply.status == 200 && reply.body["duplicate"] == false) ++fresh;
            if (reply.status == 200 && reply.body["duplicate"] == true) ++duplicates;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(duplicates, 5);
    EXPECT_EQ(B().Store().RecentEvents(10).size(), 2u);
}

TEST_P(Events, MalformedBatchesAreRefusedAndStoreNothing) {
    const auto [a, ta] = B().NewPlayer("a@auto.example");
    const auto withTime = [](const char* time) { return nlohmann::json::array({{{"name", "x"}, {"time", time}}}); };
    nlohmann::json tooDeep = 1;
    for (int i = 0; i < 9; ++i) tooDeep = {{"k", tooDeep}};
    struct Case {
        nlohmann::json body;
        const char* error;
    };
    // The error names the level that failed: the id, the list or one entry. The InvalidBatch rows
    // therefore carry a valid empty list. `{{"name", "x"}}` turns into an object, not a list,
    // hence InvalidEvents. Where a good event precedes a bad one, it must not be stored either.
    const Case cases[] = {
        {{{"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", ""}, {"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", std::string(65, 'b')}, {"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", "a b"}, {"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", "x';--"}, {"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", 7}, {"events", nlohmann::json::array()}}, "InvalidBatch"},
        {{{"batch", "b"}}, "InvalidEvents"},
        {{{"batch", "b"}, {"events", {{"name", "x"}}}}, "InvalidEvents"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({Event("ok"), 5})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", {Event("ok"), Event("")}}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({Event(std::string(65, 'n'))})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({Event("line\nbreak")})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({Event("ok", nlohmann::json::array())})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({Event("ok", tooDeep)})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", nlohmann::json::array({{{"name", "x"}}})}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", withTime("2026-12-24 05:40:23Z")}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", withTime("2026-12-24T05:40:23+02:00")}}, "InvalidEvent"},
        {{{"batch", "b"}, {"events", withTime("2026-02-30T05:40:23Z")}}, "InvalidEvent"},
    };
    for (const Case& c : cases) {
        const Reply reply = B().Post("/v1/events", c.body, ta);
        EXPECT_EQ(reply.status, 400) << c.body;
        EXPECT_EQ(reply.body["error"], c.error) << c.body;
    }
    // The count is checked before the events themselves: 500 placeholders fail as events, 501 as a list.
    const auto placeholders = [](std::size_t n) {
        // An empty object has no name and no time, so InvalidEvent for 500 of them shows that the
        // count itself was accepted.
        return nlohmann::json{{"batch", "b"}, {"events", std::vector<nlohmann::json>(n, nlohmann::json::object())}};
    };
    EXPECT_EQ(B().Post("/v1/events", placeholders(500), ta).body["error"], "InvalidEvent");
    EXPECT_EQ(B().Post("/v1/events", placeholders(501), ta).body["error"], "InvalidEvents");
    const nlohmann::json good = {{"batch", "b"}, {"events", nlohmann::json::array({Event("ok")})}};
    EXPECT_EQ(Request(B().Port(), "POST", "/v1/events", "{\"batch\":\"b\",", ta).status, 400);
    EXPECT_EQ(B().Post("/v1/events", good).status, 401);
    EXPECT_EQ(B().Post("/v1/events", good, std::string(64, 'a')).status, 401);
    // One look covers all the refusals so far, so it has to come before the batch below, which
    // does store an event.
    EXPECT_TRUE(B().Store().RecentEvents(10).empty());
    // None of the refusals used up the batch id.
    ExpectAnswer(B().Post("/v1/events", good, ta), 1, false);
}

INSTANTIATE_TEST_SUITE_P(Storage, Events, ::testing::Values("sqlite", "postgresql"), ParamName);

class RateLimits : public ::testing::Test {
protected:
    // Cleared before the test too: process ids are reused, and a database left by a run that was
    // killed would otherwise be opened again.
    void SetUp() override {
        folder_ = std::filesystem::path(::testing::TempDir()) / ("vorna-limits-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(RateLimits, EachAddressHasABucketAndLoginsATighterOne) {
    ServiceConfig config = TestConfig();
    config.requestsPerSecond = 2;
    config.requestBurst = 6;
    config.authPerSecond = 1;
    config.authBurst = 2;
    Backend backend("sqlite", folder_, config);

    const nlohmann::json wrong = {{"email", "x@y.z"}, {"password", "wrong-pass"}};
    // The clock moves only in AdvanceSeconds, so nothing refills here. A login takes from both
    // buckets: three calls leave 3 of the 6 general tokens, and the third finds the login bucket
    // of 2 empty and gets 429 instead of 401.
    EXPECT_EQ(backend.Post("/v1/login", wrong).status, 401);
    EXPECT_EQ(backend.Post("/v1/login", wrong).status, 401);
    const Reply limited = backend.Post("/v1/login", wrong);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["error"], "TooManyRequests");
    EXPECT_EQ(limited.retryAfter, "1");
    // Other operations still have room: 3 of 6 used.
    EXPECT_EQ(backend.Get("/health").status, 200);
    EXPECT_EQ(backend.Get("/health").status, 200);
    EXPECT_EQ(backend.Get("/health").status, 200);
    EXPECT_EQ(backend.Get("/health").status, 429);

    // One second adds 2 general tokens and 1 login token, which the health check and the login
    // below use up exactly.
    backend.AdvanceSeconds(1);
    EXPECT_EQ(backend.Get("/health").status, 200);
    EXPECT_EQ(backend.Post("/v1/login", wrong).status, 401);
}

TEST(RateLimiter, AddressesAreIndependentAndBucketsRefill) {
    // Ten tokens a second, two at most. The wait for the next token is 100 ms, but `retry` holds
    // whole seconds, rounded up to 1.
    RateLimiter limiter(10, 2);
    int retry = 0;
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 0, &retry));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 0, &retry));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 0, &retry));
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limiter.Allow("10.0.0.2", 0, &retry));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 100, &retry));  // one token per 100 ms
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 100, &retry));
    // A clock that goes back refills nothing and breaks nothing.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 50, &retry));
    // A rate of 0 means no limit, which TestConfig relies on to keep the limits out of the other
    // tests.
    EXPECT_TRUE(RateLimiter(0, 0).Allow("any", 0, &retry));
}

}  // namespace
}  // namespace vorna::server::test
