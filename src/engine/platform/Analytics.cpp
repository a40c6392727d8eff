#include "engine/platform/Analytics.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

namespace vorna {
namespace {
struct State {
    std::mutex mutex;  // the ad service reports from its own thread
    std::filesystem::path file;
    std::vector<AnalyticsEvent> events;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Analytics::SetLogFile(std::filesystem::path file) {
    std::lock_guard lock(S().mutex);
    S().file = std::move(file);
}

void Analytics::Report(std::string_view event, std::string_view paramsJson) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.events.push_back({std::string(event), std::string(paramsJson)});
    if (s.file.empty()) return;
    nlohmann::json line = {{"event", event}};
    if (!paramsJson.empty()) line["params"] = std::string(paramsJson);
    std::ofstream out(s.file, std::ios::app);
    out << line.dump() << '\n';
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return S().events; }

std::vector<AnalyticsEvent> Analytics::Take() {
    std::lock_guard lock(S().mutex);
    return std::exchange(S().events, {});
}

}  // namespace vorna
