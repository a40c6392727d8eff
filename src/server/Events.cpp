// Batches of analytics events from the game. A client resends a batch whose answer it
// never saw, so the batch id makes a resend harmless.
#include "server/Handlers.h"
#include "server/Validation.h"

namespace vorna::server {
namespace {

constexpr std::size_t kMaxBatchId = 64;
constexpr std::size_t kMaxEvents = 500;
constexpr std::size_t kMaxEventName = 64;
// Deep enough for any real parameters; a deeper object is refused before anything
// walks it recursively.
constexpr int kMaxParamsDepth = 8;

bool ValidBatchId(const std::string& id) {
    if (id.empty() || id.size() > kMaxBatchId) return false;
    for (const char c : id) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool WithinDepth(const nlohmann::json& value, int depth) {
    if (!value.is_structured()) return true;
    if (depth == 0) return false;
    for (const auto& child : value) {
        if (!WithinDepth(child, depth - 1)) return false;
    }
    return true;
}

[[noreturn]] void BadEvent(std::size_t index, const std::string& what) {
    throw ApiError{400, "InvalidEvent", "event " + std::to_string(index) + ": " + what};
}

}  // namespace

ApiResponse PostEvents(const Call& call) {
    const auto batch = call.body.find("batch");
    if (batch == call.body.end() || !batch->is_string() || !ValidBatchId(batch->get_ref<const std::string&>())) {
        throw ApiError{400, "InvalidBatch", "batch is 1 to 64 letters, digits, '_' or '-'"};
    }
    const auto list = call.body.find("events");
    if (list == call.body.end() || !list->is_array() || list->size() > kMaxEvents) {
        throw ApiError{400, "InvalidEvents", "events is a list of at most 500 events"};
    }
    // All are checked before any is stored, so a bad event leaves the batch id unused.
    std::vector<Event> events;
    events.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& item = (*list)[i];
        if (!item.is_object()) BadEvent(i, "not an object");
        const auto name = item.find("name");
        if (name == item.end() || !name->is_string() ||
            !ValidName(name->get_ref<const std::string&>(), kMaxEventName)) {
            BadEvent(i, "name is 1 to 64 characters");
        }
        const auto time = item.find("time");
        if (time == item.end() || !time->is_string() || !ValidUtcTime(time->get_ref<const std::string&>())) {
            BadEvent(i, "time is an ISO 8601 moment in UTC");
        }
        std::string params = "{}";
        if (const auto found = item.find("params"); found != item.end()) {
            if (!found->is_object() || !WithinDepth(*found, kMaxParamsDepth)) {
                BadEvent(i, "params is an object of at most 8 levels");
            }
            params = found->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        events.push_back(Event{name->get<std::string>(), time->get<std::string>(), std::move(params)});
    }
    const bool fresh = call.storage.AddEvents(call.playerId, batch->get<std::string>(), events, call.nowSeconds);
    return Json(200, {{"accepted", fresh ? events.size() : 0}, {"duplicate", !fresh}});
}

}  // namespace vorna::server
