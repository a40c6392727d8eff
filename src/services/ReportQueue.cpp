/*
 * Keeps waiting reports as one JSON array in a single preference and hands them to the backend one
 * at a time. Add appends at the end and Pump sends the front entry, so the array order is the
 * sending order; the callbacks take an entry out by id. The list itself is never cached: each step
 * loads it afresh. Only the in-flight flag and the retry times live in memory, shared by Pump and
 * its callbacks.
 */
#include "services/ReportQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/BackendClient.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vorna {
namespace {
using Json = nlohmann::json;

struct Sender {
    bool sending = false;
    double retryAt = 0;
    double retryWait = ReportQueue::kFirstRetrySeconds;
};
Sender& S() {
    static Sender s;
    return s;
}

// Parsing runs with exceptions off, so broken text yields a discarded value, which fails the array
// test just like JSON of another type.
Json Load() {
    Json list = Json::parse(Prefs::GetString(keys::PendingReports, "[]"), nullptr, false);
    if (!list.is_array()) {
        Log::Warning("Stored reports unreadable; starting an empty list");
        return Json::array();
    }
    return list;
}

bool Store(const Json& list) {
    // The replace handler matters because dump throws on invalid UTF-8 by default.
    const std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (list.empty()) {
        Prefs::DeleteKey(keys::PendingReports);
        return !Prefs::HasKey(keys::PendingReports);
    }
    Prefs::SetString(keys::PendingReports, text);
    // Reading the text back is how a failed write is noticed; Add turns a mismatch into false.
    return Prefs::GetString(keys::PendingReports) == text;
}

// Matches by id, not position, because the list is loaded again when the answer arrives and may
// have grown since the send.
void Remove(std::int64_t id) {
    Json list = Load();
    Json kept = Json::array();
    for (auto& r : list)
        if (!(r.is_object() && r.value("id", std::int64_t{-1}) == id)) kept.push_back(std::move(r));
    Store(kept);
}
}  // namespace

bool ReportQueue::Add(const std::string& car, const std::string& reason) {
    Json list = Load();
    if (static_cast<int>(list.size()) >= kMostKept) {
        Log::Warning("Too many reports waiting for the backend; this one is not kept");
        return false;
    }
    // One above the highest stored id: 3 and 5 give 6, an empty list gives 1.
    std::int64_t id = 1;
    for (const auto& r : list)
        if (r.is_object()) id = std::max(id, r.value("id", std::int64_t{0}) + 1);
    list.push_back({{"id", id}, {"car", car}, {"reason", reason}});
    if (!Store(list)) {
        Log::Warning("A report could not be stored");
        return false;
    }
    return true;
}

int ReportQueue::Pending() { return static_cast<int>(Load().size()); }

void ReportQueue::Pump(double now) {
    auto& s = S();
    BackendClient* client = Backend::Client();
    // An answer lost with a client that went away must not hold the queue for ever.
    if (s.sending && (!client || client->InFlight() == 0)) s.sending = false;
    if (s.sending || !client || !client->IsLoggedIn() || now < s.retryAt) return;
    // Spares the frequent calls a JSON parse when nothing is stored.
    if (!Prefs::HasKey(keys::PendingReports)) return;
    const Json list = Load();
    if (list.empty()) return;
    const Json& first = list.front();
    const std::int64_t id = first.is_object() ? first.value("id", std::int64_t{-1}) : -1;
    const std::string car = first.is_object() ? first.value("car", "") : "";
    if (car.empty()) {
        Remove(id);
        return;
    }
    // Set before the call, so a callback that ran inside SendReport would still leave it false.
    s.sending = true;
    client->SendReport(
        car, first.value("reason", ""),
        [id] {
            auto& sender = S();
            sender.sending = false;
            sender.retryAt = 0;
            sender.retryWait = kFirstRetrySeconds;
            Remove(id);
            Log::Info("Report sent");
        },
        [id, now](const BackendError& error) {
            auto& sender = S();
            sender.sending = false;
            if (error.status == 400) {
                // Refused as it is: sending it again would only hold back the others.
                Log::Warning("A report was refused (" + error.Report() + "); dropped");
                Remove(id);
                return;
            }
            Log::Warning("A report waits for the backend (" + error.Report() + ")");
            // The wait counts from the time of sending, as `now` was captured then. Successive
            // failures wait 20, 40, 80, 160, 320 and then 600 seconds.
            sender.retryAt = now + sender.retryWait;
            sender.retryWait = std::min(sender.retryWait * 2, kLongestRetrySeconds);
        });
}

// Clears the sending state only; stored reports stay.
void ReportQueue::ResetForTests() { S() = Sender{}; }

}  // namespace vorna
