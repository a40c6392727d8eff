// Analytics events: kept for the driver's dump and appended as JSON lines to a file in
// the player's profile. Sending them anywhere is a service's job, not this log's.
#pragma once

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
    static void SetLogFile(std::filesystem::path file);
    static void Report(std::string_view event, std::string_view paramsJson = {});
    static const std::vector<AnalyticsEvent>& Events();
    static std::vector<AnalyticsEvent> Take();
};

}  // namespace vorna
