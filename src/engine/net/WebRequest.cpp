/*
 * Each Get starts a thread that runs one blocking curl transfer and then posts the outcome to the
 * main-thread queue, where the callback runs. A registry under one lock keeps a shared Job per
 * request, so that Cancel, AwaitResults and Shutdown can find it. Workers never take that lock;
 * they report through the Job's atomic flags, so Shutdown can wait for them. Ended jobs are joined
 * by the next Get, and Shutdown has to run before exit to join the rest.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"

namespace vorna {
namespace {

struct Job {
    WebRequest::Id id = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> threadDone{false};
    std::atomic<bool> delivered{false};  // the result ran on the main thread, or never will
    // Must be joined before the Job dies: destroying a joinable std::thread ends the program.
    std::thread worker;
};

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Job>> jobs;
    WebRequest::Id next = 1;
    std::atomic<std::size_t> inFlight{0};
};

Registry& Reg() {
    static Registry r;
    return r;
}

// Joins workers that have ended and whose result is out; the caller holds the lock.
void ReapLocked(Registry& r) {
    for (auto it = r.jobs.begin(); it != r.jobs.end();) {
        // Both flags are needed. threadDone is the worker's last write, so the join is brief;
        // waiting for delivered keeps the job findable, so that Cancel still works on a result
        // that is queued but has not run.
        if ((*it)->threadDone && (*it)->delivered) {
            if ((*it)->worker.joinable()) (*it)->worker.join();
            it = r.jobs.erase(it);
        } else {
            ++it;
        }
    }
}

// A health answer is small; anything larger is not what we asked for.
constexpr std::size_t kMaxDroppedBody = 64 * 1024;

struct Transfer {
    Job* job;
    std::size_t keep = 0;  // 0: the body is only counted
    std::size_t received = 0;
    std::string body;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->received += size * n;
    // Returning less than was offered makes curl stop with CURLE_WRITE_ERROR. With keep at 1000
    // and chunks of 600, the second brings received to 1200 and is refused, while exactly 1000
    // passes. The refused chunk is counted too, which is how Perform recognises an oversized
    // answer.
    if (t->received > (t->keep > 0 ? t->keep : kMaxDroppedBody)) return 0;
    if (t->keep > 0) t->body.append(data, size * n);
    return size * n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->job->cancelled ? 1 : 0;
}

bool AllowedAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

WebResult Perform(Job& job, const std::string& url, double timeoutSeconds, std::size_t keepBytes) {
    WebResult result;
    if (!AllowedAddress(url)) {
        result.error = "not an http(s) address";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "curl could not start";
        return result;
    }
    Transfer transfer{&job, keepBytes, 0, {}};
    const long timeoutMs = static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds * 1000 : 1);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: a 302 counts as ok, since only 400 and above fail.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required off the main thread
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress is off by default in curl; left off, OnProgress would not run and a cancel could
    // not stop the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    if (code == CURLE_WRITE_ERROR && transfer.received > keepBytes && keepBytes > 0)
        result.error = "the answer is larger than " + std::to_string(keepBytes) + " bytes";
    else if (code != CURLE_OK)
        result.error = curl_easy_strerror(code);
    else if (result.status >= 400)
        result.error = "HTTP status " + std::to_string(result.status);
    else
        result.ok = true;
    if (result.ok) result.body = std::move(transfer.body);
    return result;
}

}  // namespace

WebRequest::Id WebRequest::Get(const std::string& url, double timeoutSeconds, Done done, std::size_t keepBytes) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Registry& r = Reg();
    auto job = std::make_shared<Job>();
    std::lock_guard lock(r.mutex);
    ReapLocked(r);
    job->id = r.next++;
    // Counted before the thread starts, so the worker's decrement cannot take the unsigned count
    // below zero.
    r.inFlight++;
    job->worker = std::thread([job, url, timeoutSeconds, keepBytes, done = std::move(done)]() mutable {
        WebResult result = Perform(*job, url, timeoutSeconds, keepBytes);
        if (!job->cancelled) {
            MainThreadQueue::Post([job, done = std::move(done), result = std::move(result)] {
                // A cancel may land between the post and this frame.
                if (!job->cancelled && done) done(result);
                job->delivered = true;
            });
        } else {
            job->delivered = true;
        }
        // Both updates come after the post: once AwaitResults sees threadDone, the result is
        // already in the queue.
        Reg().inFlight--;
        job->threadDone = true;
    });
    r.jobs.push_back(job);
    return job->id;
}

void WebRequest::Cancel(Id id) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (auto& job : r.jobs)
        if (job->id == id) job->cancelled = true;
}

std::size_t WebRequest::InFlight() { return Reg().inFlight.load(); }

void WebRequest::AwaitResults(double maxSeconds) {
    Registry& r = Reg();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    for (;;) {
        bool pending = false;
        {
            // Held only for the scan, so other threads can start or cancel requests during the
            // sleep.
            std::lock_guard lock(r.mutex);
            for (auto& job : r.jobs)
                if (!job->cancelled && !job->threadDone) pending = true;
        }
        if (!pending || std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WebRequest::Shutdown() {
    Registry& r = Reg();
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(r.mutex);
        // Cancelled under the lock, joined outside it. Callbacks already queued hold their own
        // reference to the Job and find it cancelled, so `done` is not called after this.
        for (auto& job : r.jobs) job->cancelled = true;
        jobs.swap(r.jobs);
    }
    for (auto& job : jobs)
        if (job->worker.joinable()) job->worker.join();
}

}  // namespace vorna
