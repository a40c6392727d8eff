/*
 * Sends JSON requests to the backend one at a time from a worker thread and hands the answers back
 * on the main thread. Each request method builds a path and body and goes through Send, which
 * queues a Job; Work performs it with libcurl, and the job's done posts the raw result to
 * MainThreadQueue, where it becomes a Reply or a BackendError. Both threads meet in Shared: the
 * mutex guards the job queue, while the session stays with the main thread. Posted answers hold
 * Shared weakly, so they fall silent once the client is destroyed.
 */
#include "engine/net/BackendClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace vorna {
using Json = nlohmann::json;

std::string BackendError::Report() const {
    std::string text = std::to_string(status) + " " + code;
    if (!message.empty()) text += ": " + message;
    return text;
}

struct BackendClient::Reply {
    int status = 0;
    Json body;
};

namespace {

struct Job {
    std::string method;
    std::string url;
    std::string body;
    std::string token;
    // Runs on the worker thread; failure is empty when the transfer succeeded, whatever the HTTP
    // status.
    std::function<void(int status, std::string body, std::string failure)> done;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    // libcurl may deliver a body in several pieces, so each is appended; returning a different
    // count would make it abort the transfer.
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Percent-encodes the bytes outside the unreserved set, so a space becomes %20 and an & inside a
// value cannot start a new query parameter. It goes byte by byte: a two-byte UTF-8 letter gives
// two escapes.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // Unsigned, so bytes from 0x80 up do not turn negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

namespace {
// Declared ahead because Work passes it to libcurl, while its body needs the complete Shared.
int AbortWhenStopping(void* shared, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
}

struct BackendClient::Shared {
    std::string baseUrl;
    // Main thread only.
    std::string token;
    bool loggedIn = false;
    std::atomic<int> inFlight{0};

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stopping{false};
    std::thread worker;

    void Work() {
        static std::once_flag init;
        // libcurl's global setup is needed once per process, however many clients are created.
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The predicate is checked under the lock, so a job queued before the wait is not
                // missed. Stopping wins over waiting jobs: those still queued are dropped with no
                // callback.
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) break;
                // The job is moved out and the lock released before the transfer, so Send does not
                // wait for the network.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            std::string answer;
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            if (!job.token.empty()) {
                headers = curl_slist_append(headers, ("Authorization: Bearer " + job.token).c_str());
            }
            // Clears the options of the previous job, such as its POST body, but keeps open
            // connections for reuse.
            curl_easy_reset(curl);
            curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            // Timeouts must not rely on signals in a program with several threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
            // Quitting the game must not wait for a slow server.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
            if (job.method == "POST") {
                // libcurl keeps only the pointer, so job.body has to live until curl_easy_perform
                // returns.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
            }
            const CURLcode rc = curl_easy_perform(curl);
            long status = 0;
            // A 404 is still CURLE_OK and keeps its status; a failed transfer leaves 0, which the
            // handler in Send turns into Unreachable.
            if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            curl_slist_free_all(headers);
            job.done(static_cast<int>(status), std::move(answer),
                     rc == CURLE_OK ? std::string() : curl_easy_strerror(rc));
        }
        curl_easy_cleanup(curl);
    }
};

namespace {
int AbortWhenStopping(void* shared, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A value other than 0 makes libcurl end the transfer with an error.
    return static_cast<BackendClient::Shared*>(shared)->stopping.load() ? 1 : 0;
}
}  // namespace

BackendClient::BackendClient(std::string baseUrl) : shared_(std::make_shared<Shared>()) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    shared_->baseUrl = std::move(baseUrl);
    // The thread gets a plain pointer: a shared_ptr here would keep Shared alive and the weak
    // pointers valid. The destructor joins the worker before shared_ goes.
    shared_->worker = std::thread([shared = shared_.get()] { shared->Work(); });
}

BackendClient::~BackendClient() {
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex, or the worker could test the condition, miss the notification and
        // sleep on, leaving join waiting.
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    shared_->worker.join();
}

const std::string& BackendClient::BaseUrl() const { return shared_->baseUrl; }
std::string BackendClient::HealthUrl() const { return shared_->baseUrl + "/health"; }
bool BackendClient::IsLoggedIn() const { return shared_->loggedIn; }
int BackendClient::InFlight() const { return shared_->inFlight.load(); }

void BackendClient::ForgetSession() {
    // Local only: nothing is sent to the server, and jobs already queued keep the token they
    // copied.
    shared_->loggedIn = false;
    shared_->token.clear();
}

void BackendClient::Send(std::string method, std::string path, std::string body,
                         std::function<void(const Reply&)> answer, Failed fail) {
    Job job;
    job.method = std::move(method);
    job.url = shared_->baseUrl + path;
    job.body = std::move(body);
    job.token = shared_->token;
    std::weak_ptr<Shared> weak = shared_;
    job.done = [weak, answer = std::move(answer), fail = std::move(fail)](int status, std::string text,
                                                                          std::string failure) {
        MainThreadQueue::Post([weak, answer, fail, status, text = std::move(text), failure = std::move(failure)] {
            const auto shared = weak.lock();
            if (!shared) return;  // the client went away: nobody is waiting
            // Lowered before the callbacks, so a callback asking InFlight no longer counts its own
            // request.
            --shared->inFlight;
            Reply reply;
            reply.status = status;
            // Parsing without exceptions gives a discarded value for an empty or broken body, so
            // even a 200 without JSON ends in BadAnswer.
            reply.body = Json::parse(text, nullptr, false);
            BackendError error;
            error.status = status;
            if (status == 0) {
                error.code = "Unreachable";
                error.message = failure;
            } else if (status < 200 || status >= 300 || reply.body.is_discarded()) {
                // A 401 with {"error":"InvalidCredentials"} passes that code on; an HTML error
                // page gives BadAnswer with an empty message.
                const bool json = !reply.body.is_discarded() && reply.body.is_object();
                error.code = json ? reply.body.value("error", "BadAnswer") : "BadAnswer";
                error.message = json ? reply.body.value("message", "") : "";
            } else {
                if (answer) answer(reply);
                return;
            }
            if (fail) fail(error);
        });
    };
    ++shared_->inFlight;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
}

void BackendClient::Register(const std::string& email, const std::string& password, const std::string& country,
                             Done<std::string> ok, Failed fail) {
    Json body = {{"email", email}, {"password", password}};
    if (!country.empty()) body["country"] = country;
    std::weak_ptr<Shared> weak = shared_;
    // A new account comes signed in, so its name and data can follow at once.
    Send(
        "POST", "/v1/register", body.dump(),
        [weak, ok](const Reply& r) {
            // The session is stored before ok runs, so requests made inside ok already carry the
            // token. Without a sessionToken the client counts as signed out.
            if (auto shared = weak.lock()) {
                shared->token = r.body.value("sessionToken", "");
                shared->loggedIn = !shared->token.empty();
            }
            if (ok) ok(r.body.value("playerId", ""));
        },
        std::move(fail));
}

// The session changes only on a successful answer; a refused login leaves an earlier token in use.
void BackendClient::Login(const std::string& email, const std::string& password, Done<LoginResult> ok, Failed fail) {
    std::weak_ptr<Shared> weak = shared_;
    Send(
        "POST", "/v1/login", Json{{"email", email}, {"password", password}}.dump(),
        [weak, ok](const Reply& r) {
            if (auto shared = weak.lock()) {
                shared->token = r.body.value("sessionToken", "");
                shared->loggedIn = !shared->token.empty();
            }
            if (ok) ok(LoginResult{r.body.value("playerId", ""), r.body.value("newlyCreated", false)});
        },
        std::move(fail));
}

void BackendClient::UpdateDisplayName(const std::string& name, Ok ok, Failed fail) {
    Send(
        "POST", "/v1/display-name", Json{{"displayName", name}}.dump(),
        [ok](const Reply&) {
            if (ok) ok();
        },
        std::move(fail));
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data, bool isPublic, Ok ok, Failed fail) {
    Send(
        "POST", "/v1/user-data", Json{{"data", data}, {"permission", isPublic ? "Public" : "Private"}}.dump(),
        [ok](const Reply&) {
            if (ok) ok();
        },
        std::move(fail));
}

void BackendClient::GetPlayerProfile(const std::string& playerId, Done<PlayerProfile> ok, Failed fail) {
    Send(
        "GET", "/v1/profile?playerId=" + Escape(playerId), {},
        [ok](const Reply& r) {
            PlayerProfile profile;
            profile.playerId = r.body.value("playerId", "");
            profile.displayName = r.body.value("displayName", "");
            // Missing locations, or locations that are no array, leave countryCodes empty and the
            // call still succeeds.
            if (const auto it = r.body.find("locations"); it != r.body.end() && it->is_array()) {
                for (const auto& location : *it) {
                    if (location.is_object()) profile.countryCodes.push_back(location.value("countryCode", ""));
                }
            }
            if (ok) ok(profile);
        },
        std::move(fail));
}

void BackendClient::GetLeaderboard(const std::string& statistic, int start, int maxCount,
                                   Done<std::vector<LeaderboardEntry>> ok, Failed fail) {
    Send(
        "GET",
        "/v1/leaderboard?statistic=" + Escape(statistic) + "&start=" + std::to_string(start) +
            "&max=" + std::to_string(maxCount),
        {},
        [ok](const Reply& r) {
            std::vector<LeaderboardEntry> entries;
            if (const auto it = r.body.find("entries"); it != r.body.end() && it->is_array()) {
                for (const auto& e : *it) {
                    if (!e.is_object()) continue;
                    entries.push_back(LeaderboardEntry{e.value("position", 0), e.value("playerId", ""),
                                                       e.value("displayName", ""), e.value("country", ""),
                                                       e.value("value", 0)});
                }
            }
            if (ok) ok(entries);
        },
        std::move(fail));
}

void BackendClient::UpdateStatistic(const std::string& name, std::int32_t value, Ok ok, Failed fail) {
    // The endpoint gets a list even for one value: {"statistics":[{"name":"wins","value":3}]}.
    Send(
        "POST", "/v1/statistics", Json{{"statistics", Json::array({{{"name", name}, {"value", value}}})}}.dump(),
        [ok](const Reply&) {
            if (ok) ok();
        },
        std::move(fail));
}

void BackendClient::SendEvents(const std::string& batchId, const std::string& eventsJson, Done<EventBatchResult> ok,
                               Failed fail) {
    // Parsed first so that the events go in as a JSON array and not as one quoted string.
    Json body = {{"batch", batchId}, {"events", Json::parse(eventsJson, nullptr, false)}};
    // Invalid UTF-8 in the events is replaced on writing; the default handler would throw.
    Send(
        "POST", "/v1/events", body.dump(-1, ' ', false, Json::error_handler_t::replace),
        [ok](const Reply& r) {
            EventBatchResult result;
            // value() throws on anything but an object, so other JSON leaves the result at its
            // defaults.
            if (r.body.is_object()) {
                result.accepted = r.body.value("accepted", 0);
                result.duplicate = r.body.value("duplicate", false);
            }
            if (ok) ok(result);
        },
        std::move(fail));
}

void BackendClient::SendReport(const std::string& car, const std::string& reason, Ok ok, Failed fail) {
    Json body = {{"car", car}};
    // Without a reason the key is left out, not sent empty.
    if (!reason.empty()) body["reason"] = reason;
    Send(
        "POST", "/v1/reports", body.dump(-1, ' ', false, Json::error_handler_t::replace),
        [ok](const Reply&) {
            if (ok) ok();
        },
        std::move(fail));
}

}  // namespace vorna
