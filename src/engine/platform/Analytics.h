// Analytics events: the recent ones kept for the driver's dump, and every one appended as a
// JSON line to a file in the player's profile (EventUploader sends that file on in batches).
// While the consent key is set and absent from the preferences, nothing is kept or written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

struct AnalyticsEvent {
    std::string event;
    std::string params;  // JSON text, may be empty
};

class Analytics {
public:
    // At start: checks the service key of the build (a UUID, 8-4-4-4-12 hexadecimal digits);
    // false with a warning when it has another form. Events are kept either way.
    static bool Activate(std::string_view apiKey);
    [[nodiscard]] static bool IsApiKey(std::string_view key);
    // Main thread, at start: where the lines go. The calling thread counts as the main thread.
    static void SetLogFile(std::filesystem::path file);
    // The preference whose presence means the player agreed; empty records everything.
    static void SetConsentKey(std::string key);
    // Main thread: reads the preference again (done by every report from the main thread;
    // reports from other threads go by the last reading).
    static void RefreshConsent();
    static bool Consented();
    // Any thread.
    static void Report(std::string_view event, std::string_view paramsJson = {});

    // The most recent events (a few thousand), oldest first.
    static std::vector<AnalyticsEvent> Events();
    // How many were ever kept, and where in Events() those after `mark` begin.
    static std::size_t Total();
    static std::size_t IndexAfter(std::size_t mark);
    static std::vector<AnalyticsEvent> Take();
    static constexpr std::size_t kRecent = 4096;
};

}  // namespace vorna
