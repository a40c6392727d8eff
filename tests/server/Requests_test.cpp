// What the server does with broken, oversized, misrouted and too many requests.
#include "ServerHarness.h"

namespace vorna::server::test {
namespace {

class Requests : public StorageTest {};

TEST_P(Requests, BrokenInputGetsAJsonErrorAndTheServerStaysUp) {
    const auto port = B().Port();
    struct Case {
        const char* method;
        const char* target;
        std::string body;
        int status;
        const char* error;
    };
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

INSTANTIATE_TEST_SUITE_P(Storage, Requests, ::testing::Values("sqlite", "postgresql"), ParamName);

class RateLimits : public ::testing::Test {
protected:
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

    backend.AdvanceSeconds(1);
    EXPECT_EQ(backend.Get("/health").status, 200);
    EXPECT_EQ(backend.Post("/v1/login", wrong).status, 401);
}

TEST(RateLimiter, AddressesAreIndependentAndBucketsRefill) {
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
    EXPECT_TRUE(RateLimiter(0, 0).Allow("any", 0, &retry));
}

}  // namespace
}  // namespace vorna::server::test
