/*
 * Report adds an event to an in-memory list of recent ones and, when a log file is set, appends it
 * there as one line of JSON. Consent gates both: on the main thread Report reads it afresh from
 * Prefs, while other threads use the last value, kept in an atomic. One mutex guards the list and
 * the appends, since events may come from several threads.
 */
#include "engine/platform/Analytics.h"

#include <atomic>
#include <cctype>
#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RecentList.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace vorna {
namespace {
struct State {
    std::mutex mutex;  // the ad service reports from its own thread
    std::filesystem::path file;
    std::string consentKey;
    std::atomic<bool> consented{true};
    std::thread::id mainThread = std::this_thread::get_id();
    RecentList<AnalyticsEvent> events{Analytics::kRecent};
};
State& S() {
    static State s;
    return s;
}

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(WallClock::Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// A line cut short by a crash must not swallow the next event.
void EndOpenLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return;
    in.seekg(-1, std::ios::end);
    // Starts as a newline, so a failed read adds nothing.
    char last = '\n';
    in.get(last);
    in.close();
    if (last != '\n') std::ofstream(file, std::ios::app | std::ios::binary) << '\n';
}
}  // namespace

bool Analytics::IsApiKey(std::string_view key) {
    if (key.size() != 36) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The layout is 8-4-4-4-12 hex digits of either case; the UUID's version is not checked.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? key[i] != '-' : !std::isxdigit(static_cast<unsigned char>(key[i]))) return false;
    }
    return true;
}

bool Analytics::Activate(std::string_view apiKey) {
    if (!IsApiKey(apiKey)) {
        Log::Warning("Analytics key of this build is not a UUID: \"" + std::string(apiKey) + "\"");
        return false;
    }
    Log::Info("Analytics activated");
    return true;
}

void Analytics::SetLogFile(std::filesystem::path file) {
    std::lock_guard lock(S().mutex);
    // The calling thread becomes the one on which Report refreshes consent, so this belongs on the
    // main thread.
    S().mainThread = std::this_thread::get_id();
    if (!file.empty()) EndOpenLine(file);
    S().file = std::move(file);
}

void Analytics::SetConsentKey(std::string key) {
    S().consentKey = std::move(key);
    RefreshConsent();
}

void Analytics::RefreshConsent() {
    auto& s = S();
    // Only the key's presence counts, not its value; without a key name consent is taken as given.
    s.consented = s.consentKey.empty() || Prefs::HasKey(s.consentKey);
}

bool Analytics::Consented() { return S().consented; }

void Analytics::Report(std::string_view event, std::string_view paramsJson) {
    auto& s = S();
    if (std::this_thread::get_id() == s.mainThread) RefreshConsent();
    if (!s.consented) return;
    std::lock_guard lock(s.mutex);
    s.events.Add({std::string(event), std::string(paramsJson)});
    if (s.file.empty()) return;
    nlohmann::json line = {{"event", event}, {"time", UtcNow()}};
    // Kept as a string rather than parsed, so malformed params cannot spoil the line.
    if (!paramsJson.empty()) line["params"] = std::string(paramsJson);
    std::ofstream out(s.file, std::ios::app | std::ios::binary);
    // dump escapes line breaks inside strings, which keeps each event on one line; replace swaps
    // invalid UTF-8 for U+FFFD where the default would throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::vector<AnalyticsEvent> Analytics::Events() {
    // The returned vector is built before the lock is released, so the caller can walk it while
    // other threads report.
    std::lock_guard lock(S().mutex);
    return S().events.items();
}

std::size_t Analytics::Total() {
    std::lock_guard lock(S().mutex);
    return S().events.total();
}

std::size_t Analytics::IndexAfter(std::size_t mark) {
    std::lock_guard lock(S().mutex);
    return S().events.IndexAfter(mark);
}

std::vector<AnalyticsEvent> Analytics::Take() {
    std::lock_guard lock(S().mutex);
    return S().events.Take();
}

}  // namespace vorna
