/*
 * Carries a request from its raw target, header and body to a JSON answer. The route table decides
 * which handler runs and which checks apply. Checks run from cheap to costly: address limit,
 * route, login limit, body, then session. Posted statistics leave this path early: their values
 * are gathered over the whole batch and handed to the storage together, and the answers are filled
 * in when it reports back.
 */
#include "server/Service.h"

#include <chrono>
#include <exception>
#include <future>

#include "server/Handlers.h"

namespace vorna::server {
namespace {

// A row sets either `handler` or `post`, and the other stays null; Answer tests `post` first and
// otherwise calls `handler` without a check.
struct Route {
    const char* method;
    const char* path;
    bool needsSession;
    bool isLogin;  // costs a password hash
    ApiResponse (*handler)(const Call&);
    std::vector<StatisticValue> (*post)(const Call&) = nullptr;  // instead of handler: values to store
};

ApiResponse Health(const Call&) { return Json(200, {{"status", "ok"}}); }

constexpr Route kRoutes[] = {
    {"GET", "/health", false, false, Health},
    {"POST", "/v1/register", false, true, Register},
    {"POST", "/v1/login", false, true, Login},
    {"POST", "/v1/display-name", true, false, SetDisplayName},
    {"POST", "/v1/user-data", true, false, SetUserData},
    {"GET", "/v1/user-data", true, false, GetUserData},
    {"GET", "/v1/profile", true, false, GetProfile},
    {"POST", "/v1/statistics", true, false, nullptr, PostedStatistics},
    {"GET", "/v1/leaderboard", true, false, GetLeaderboard},
    {"POST", "/v1/reports", true, false, AddReport},
    {"POST", "/v1/events", true, false, PostEvents},
};

constexpr std::size_t kMaxBody = 16 * 1024;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "%41" becomes 4 * 16 + 1 = 65, the letter A. A percent sign without two
// hex digits after it is kept as it stands, so "50%" survives.
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Splits before decoding, so an encoded "%26" stays inside its value and does not start a new
// pair. "a=1&&b" gives a = "1" and b = "", and a repeated name keeps its last value.
Query ParseQuery(std::string_view text) {
    Query query;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            query[Decode(pair.substr(0, eq))] =
                eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return query;
}

}  // namespace

// The limiters read config_ because the parameter has been moved from by then; this relies on
// config_ being declared before them in the class. The storage is held by reference and must
// outlive the service.
Service::Service(Storage& storage, ServiceConfig config)
    : storage_(storage),
      config_(std::move(config)),
      requests_(config_.requestsPerSecond, config_.requestBurst),
      logins_(config_.authPerSecond, config_.authBurst) {}

std::int64_t Service::NowMs() const {
    if (config_.clockMs) return config_.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Uses the same table and the same cut at '?' as Answer, but takes no limiter token. A GET to a
// login path is not costly, as it ends in a 405.
bool Service::IsCostly(const ApiRequest& request) {
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    for (const Route& route : kRoutes) {
        if (route.isLogin && path == route.path && request.method == route.method) return true;
    }
    return false;
}

ApiResponse Service::Handle(const ApiRequest& request) { return HandleAll({request})[0]; }

// Blocks the calling thread until the callback has delivered; the promise lives on this stack
// frame, which the wait keeps in place.
std::vector<ApiResponse> Service::HandleAll(const std::vector<ApiRequest>& requests) {
    std::promise<std::vector<ApiResponse>> answered;
    auto answers = answered.get_future();
    HandleAll(requests, [&answered](std::vector<ApiResponse> result) { answered.set_value(std::move(result)); });
    return answers.get();
}

// `requests` is used only before the call returns; the callback owns everything it needs.
void Service::HandleAll(const std::vector<ApiRequest>& requests, Answered done) {
    std::vector<ApiResponse> answers(requests.size());
    std::vector<StatisticsPost> posts;
    // Runs parallel to `posts`: if requests 1 and 2 of three are statistics, it holds {1, 2}, and
    // the error at position 0 belongs to answer 1.
    std::vector<std::size_t> answerOfPost;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        StatisticsPost post;
        try {
            if (auto answer = Answer(requests[i], &post)) {
                answers[i] = std::move(*answer);
                continue;
            }
        } catch (...) {
            // Caught per request, so one failure becomes its own answer and the rest of the batch
            // goes on.
            answers[i] = FailureAnswer(std::current_exception());
            continue;
        }
        posts.push_back(std::move(post));
        answerOfPost.push_back(i);
    }
    if (posts.empty()) return done(std::move(answers));
    // One turn in the storage for all of them: under load, many connections post at once.
    storage_.PostStatistics(std::move(posts), [answers = std::move(answers), answerOfPost = std::move(answerOfPost),
                                               done = std::move(done)](std::vector<std::exception_ptr> errors) mutable {
        for (std::size_t k = 0; k < answerOfPost.size(); ++k) {
            answers[answerOfPost[k]] = errors[k] ? FailureAnswer(errors[k]) : Json(200, nlohmann::json::object());
        }
        done(std::move(answers));
    });
}

// An empty result means `post` is filled and the caller owes the answer once the storage is done.
std::optional<ApiResponse> Service::Answer(const ApiRequest& request, StatisticsPost* post) {
    // Read once, so both limiters, the session check and the stored times agree on one moment.
    const std::int64_t nowMs = NowMs();
    int retryAfter = 1;
    // Comes before routing, so unknown paths use up tokens too.
    if (!requests_.Allow(request.address, nowMs, &retryAfter)) {
        ApiResponse response = ErrorAnswer(429, "TooManyRequests", "slow down");
        response.retryAfter = retryAfter;
        return response;
    }
    const auto question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const Query query =
        question == std::string::npos ? Query{} : ParseQuery(std::string_view(request.target).substr(question + 1));

    const Route* route = nullptr;
    bool pathKnown = false;
    for (const Route& candidate : kRoutes) {
        if (path != candidate.path) continue;
        pathKnown = true;
        // The loop goes on after a path match because a path can have several rows: /v1/user-data
        // takes both GET and POST. A known path with no matching method gives 405, not 404.
        if (request.method == candidate.method) route = &candidate;
    }
    if (!route) {
        return pathKnown ? ErrorAnswer(405, "MethodNotAllowed", "method not allowed here")
                         : ErrorAnswer(404, "NotFound", "no such operation");
    }
    // A login has already paid one token to the general limiter and now pays a second one here,
    // even if its body then proves malformed.
    if (route->isLogin && !logins_.Allow(request.address, nowMs, &retryAfter)) {
        ApiResponse response = ErrorAnswer(429, "TooManyRequests", "too many login attempts");
        response.retryAfter = retryAfter;
        return response;
    }

    nlohmann::json body;
    if (std::string_view(route->method) == "POST") {
        if (request.body.size() > kMaxBody) {
            return ErrorAnswer(413, "BodyTooLarge", "the request body is too large");
        }
        // The last argument turns parse exceptions off, so bad JSON comes back as a discarded
        // value. An empty body counts as bad: a POST without data still has to send {}.
        body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            return ErrorAnswer(400, "MalformedBody", "the body must be a JSON object");
        }
    }

    // The player id stays empty unless the route needs a session. Whole seconds are cut, not
    // rounded: 1999 ms is second 1.
    Call call{storage_, config_, body, query, {}, nowMs / 1000};
    if (route->needsSession) {
        constexpr std::string_view kBearer = "Bearer ";
        if (request.authorization.empty()) {
            return ErrorAnswer(401, "NotLoggedIn", "this operation needs a session");
        }
        const std::string_view header(request.authorization);
        const std::string_view token = header.starts_with(kBearer) ? header.substr(kBearer.size()) : std::string_view{};
        std::optional<std::string> player;
        if (LooksLikeToken(token)) {
            const std::string digest = TokenDigest(token);
            // The cache is asked first and the storage only on a miss. Just found sessions are
            // remembered, so an unknown token reaches the storage every time.
            player = sessions_.Find(digest, call.nowSeconds);
            if (!player) {
                if (const auto session = storage_.FindSession(digest, call.nowSeconds)) {
                    sessions_.Remember(digest, *session);
                    player = session->playerId;
                }
            }
        }
        if (!player) return ErrorAnswer(401, "InvalidSession", "the session is unknown or expired");
        call.playerId = *player;
    }
    if (route->post) {
        *post = StatisticsPost{call.playerId, route->post(call), call.nowSeconds};
        return std::nullopt;
    }
    return route->handler(call);
}

}  // namespace vorna::server
