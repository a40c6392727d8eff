// Sends the analytics log to the game backend in batches, each exactly once. A durable
// mark in the profile says how many lines the backend has; the range of the batch on its
// way is written there before it leaves, so after a crash the same lines go again under
// the same batch id and the backend keeps them once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vorna {

class BackendClient;

class EventUploader {
public:
    static constexpr int kMaxEvents = 500;
    static constexpr std::size_t kMaxBodyBytes = 12 * 1024;  // the backend refuses bodies above 16 KiB
    static constexpr double kFirstRetrySeconds = 30;
    static constexpr double kLongestRetrySeconds = 600;

    EventUploader(std::filesystem::path log, std::filesystem::path mark, BackendClient* client);
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // Main thread, every frame (`now` in seconds of the game clock): sends the next batch
    // when there are new lines, the player is signed in and consents, nothing is on its way
    // and the wait after a failure is over.
    void Pump(double now);
    bool Sending() const;
    // Lines of the log the backend has (or refused for good).
    std::uint64_t SentLines() const;
    const std::string& InstallId() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vorna
