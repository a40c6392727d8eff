// Web requests through libcurl on a worker thread each; the outcome comes back on the
// main-thread queue, never on the worker. Only http and https addresses are fetched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorna {

struct WebResult {
    bool ok = false;    // the transfer finished and the server answered below 400
    long status = 0;    // HTTP status, 0 when no answer came
    std::string error;  // why it failed, for the log
    std::string body;   // the answer, when the request asked to keep it
};

class WebRequest {
public:
    using Id = std::uint64_t;
    using Done = std::function<void(const WebResult&)>;

    // Starts a GET of `url` that gives up after `timeoutSeconds`. `done` runs on the main
    // thread at the frame after the transfer ends, unless the request was cancelled. With
    // `keepBytes` above 0 the answer is kept in `body`, and an answer longer than that fails
    // the request; otherwise it is read and dropped (at most 64 KiB).
    static Id Get(const std::string& url, double timeoutSeconds, Done done, std::size_t keepBytes = 0);
    // The transfer is abandoned as soon as curl next reports progress and `done` never runs.
    static void Cancel(Id id);
    // Requests whose result has not been handed to the main-thread queue yet.
    static std::size_t InFlight();
    // Waits until every request that is not cancelled has handed over its result, or
    // `maxSeconds` have passed. A headless run calls it after each frame, so on its
    // virtual clock a request answers by the next frame whatever the real network took.
    static void AwaitResults(double maxSeconds);
    // Cancels everything and waits for the workers (end of a run).
    static void Shutdown();
};

}  // namespace vorna
