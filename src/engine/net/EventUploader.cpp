/*
 * Sends the lines of the analytics log to the backend in batches and keeps in a mark file how far
 * it has come. A Pump starts at most one batch: it reads lines from sentOffset, saves their range
 * as pending, then calls SendEvents. Done moves the mark past the range, while a passing failure
 * leaves it pending for a retry. The batch name comes from the install id and line numbers, so a
 * range sent again, even after a restart, keeps its name and can be told as a duplicate. The mark
 * must therefore reach the disk before the request leaves.
 */
#include "engine/net/EventUploader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/net/BackendClient.h"
#include "engine/platform/Analytics.h"

namespace vorna {
namespace fs = std::filesystem;
using Json = nlohmann::json;

struct EventUploader::State {
    fs::path log;
    fs::path markFile;
    BackendClient* client = nullptr;

    std::string install;
    // Lines and bytes of the log already dealt with, counted from its start; the two move
    // together.
    std::uint64_t sent = 0, sentOffset = 0;
    // Zero means none; otherwise both lie beyond sent and sentOffset.
    std::uint64_t pendingEnd = 0, pendingOffset = 0;  // a batch already given its range

    bool sending = false;
    double now = 0;
    double retryAt = 0;
    double retryWait = kFirstRetrySeconds;

    static std::string NewInstallId() {
        std::random_device device;
        std::string id;
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
        return id;
    }

    void StartAfresh() {
        install = NewInstallId();
        sent = sentOffset = pendingEnd = pendingOffset = 0;
        SaveMark();
    }

    void LoadMark() {
        std::ifstream in(markFile, std::ios::binary);
        if (!in) return StartAfresh();
        const Json j = Json::parse(in, nullptr, false);
        auto whole = [&](const char* key) {
            const auto it = j.find(key);
            return it != j.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : std::uint64_t{0};
        };
        if (!j.is_object() || !j.contains("install") || !j["install"].is_string() ||
            j["install"].get<std::string>().empty()) {
            // The lines already sent cannot be told apart any more; a new id keeps the
            // backend from mistaking the next batches for old ones.
            Log::Warning("Analytics mark unreadable; the log is sent again under a new install id");
            return StartAfresh();
        }
        install = j["install"].get<std::string>();
        sent = whole("sent");
        sentOffset = whole("sentOffset");
        pendingEnd = whole("pendingEnd");
        pendingOffset = whole("pendingOffset");
        if (pendingEnd <= sent || pendingOffset <= sentOffset) pendingEnd = pendingOffset = 0;
    }

    // Synced and renamed over the old mark, so a crash leaves the old or the new one.
    bool SaveMark() {
        const Json j = {{"install", install},
                        {"sent", sent},
                        {"sentOffset", sentOffset},
                        {"pendingEnd", pendingEnd},
                        {"pendingOffset", pendingOffset}};
        const std::string text = j.dump();
        const fs::path temp = markFile.string() + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return MarkFailed();
        // A short write counts as failure, so the rename is not reached and the old mark stays.
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const bool synced = written && ::fsync(fd) == 0;
        ::close(fd);
        if (!synced || ::rename(temp.c_str(), markFile.c_str()) != 0) return MarkFailed();
        return true;
    }
    bool MarkFailed() {
        Log::Warning("Analytics mark could not be written: " + markFile.string());
        return false;
    }

    // Gives null for a line that is no JSON object or has no event name; ReadBatch counts such
    // lines but does not send them.
    static Json EventOf(const std::string& line) {
        const Json j = Json::parse(line, nullptr, false);
        if (!j.is_object()) return nullptr;
        const auto name = j.find("event");
        if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return nullptr;
        Json event = {{"name", *name}};
        const auto time = j.find("time");
        event["time"] =
            time != j.end() && time->is_string() ? time->get<std::string>() : std::string("1970-01-01T00:00:00Z");
        Json params = Json::object();
        if (const auto p = j.find("params"); p != j.end() && p->is_string() && !p->get<std::string>().empty()) {
            // The log holds params as a string with JSON inside. One that parses to an object is
            // used as it is, while plain text such as menu becomes {"text":"menu"}.
            Json parsed = Json::parse(p->get<std::string>(), nullptr, false);
            params = parsed.is_object() ? parsed : Json{{"text", p->get<std::string>()}};
        }
        event["params"] = std::move(params);
        return event;
    }

    // Complete lines from `sentOffset`: up to `end` when the range is fixed, else as many
    // as one batch holds. Fills the range's end and returns its events.
    Json ReadBatch(bool fixed, std::uint64_t* endLine, std::uint64_t* endOffset) {
        Json events = Json::array();
        std::ifstream in(log, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(sentOffset));
        std::uint64_t line = sent, offset = sentOffset;
        std::size_t bytes = 0;
        std::string text;
        // A fixed range ignores the batch limits and reads up to its old end, since the same batch
        // name must cover the same lines.
        while (fixed ? offset < pendingOffset : static_cast<int>(events.size()) < kMaxEvents) {
            if (!std::getline(in, text) || in.eof()) break;  // a line still being written waits
            Json event = EventOf(text);
            if (!event.is_null()) {
                const std::size_t size = event.dump(-1, ' ', false, Json::error_handler_t::replace).size() + 1;
                // The first event is taken whatever its size, or a single oversized one would hold
                // up the log here for good.
                if (!fixed && !events.empty() && bytes + size > kMaxBodyBytes) break;
                bytes += size;
                events.push_back(std::move(event));
            }
            ++line;
            offset += text.size() + 1;
        }
        *endLine = line;
        *endOffset = offset;
        return events;
    }

    void Pump(const std::shared_ptr<State>& self) {
        // Lines kept while the player agreed stay home once the consent is withdrawn.
        if (sending || !client || !client->IsLoggedIn() || now < retryAt || !Analytics::Consented()) return;
        std::error_code ec;
        const std::uint64_t size = fs::exists(log, ec) ? fs::file_size(log, ec) : 0;
        if (ec) return;
        if (size < std::max(sentOffset, pendingOffset)) {
            Log::Warning("Analytics log is shorter than what was sent; counting afresh");
            StartAfresh();
        }
        if (size <= sentOffset) return;

        // True for a range left by a failed send or an earlier run.
        const bool fixed = pendingEnd > sent;
        std::uint64_t endLine = 0, endOffset = 0;
        const Json events = ReadBatch(fixed, &endLine, &endOffset);
        if (endLine == sent) return;
        // The repeated range has to end exactly on its old byte; otherwise the line breaks have
        // moved.
        if (fixed && endOffset != pendingOffset) {
            Log::Warning("Analytics log changed under a batch on its way; counting afresh");
            StartAfresh();
            return;
        }
        pendingEnd = endLine;
        pendingOffset = endOffset;
        if (events.empty()) return Done();  // only damaged lines: nothing to send
        if (!fixed && !SaveMark()) {
            // Sent only with its range on disk; try again after a while.
            pendingEnd = pendingOffset = 0;
            retryAt = now + retryWait;
            return;
        }
        // With sent at 10 and pendingEnd at 25 the name ends in -11-25.
        const std::string batch = install + "-" + std::to_string(sent + 1) + "-" + std::to_string(pendingEnd);
        sending = true;
        // The answer may come after the uploader is gone; it is then dropped, and the pending
        // range on disk is sent again in the next run.
        std::weak_ptr<State> weak = self;
        client->SendEvents(
            batch, events.dump(-1, ' ', false, Json::error_handler_t::replace),
            [weak](const EventBatchResult&) {
                if (auto s = weak.lock()) {
                    s->sending = false;
                    s->Done();
                }
            },
            [weak, batch](const BackendError& error) {
                const auto s = weak.lock();
                if (!s) return;
                s->sending = false;
                if (error.status == 400 || error.status == 413) {
                    // Sending it again would be refused again and hold back every later event.
                    Log::Warning("Analytics batch " + batch + " refused for good (" + error.Report() + "); skipped");
                    s->Done();
                    return;
                }
                // The range stays pending, so the next try repeats the same batch; the wait
                // doubles up to kLongestRetrySeconds.
                s->retryAt = s->now + s->retryWait;
                s->retryWait = std::min(s->retryWait * 2, kLongestRetrySeconds);
            });
    }

    void Done() {
        // Taken over before the pending pair is cleared. If saving fails after an answered batch,
        // the old mark still names this range and a restart repeats it under the same name.
        sent = pendingEnd;
        sentOffset = pendingOffset;
        pendingEnd = pendingOffset = 0;
        retryWait = kFirstRetrySeconds;
        retryAt = 0;
        SaveMark();
    }
};

EventUploader::EventUploader(fs::path log, fs::path mark, BackendClient* client) : state_(std::make_shared<State>()) {
    state_->log = std::move(log);
    state_->markFile = std::move(mark);
    // Not owned, and it may be null: Pump then does nothing.
    state_->client = client;
    state_->LoadMark();
}

EventUploader::~EventUploader() = default;

void EventUploader::Pump(double now) {
    // Kept because the failure callback, which is given no time, sets retryAt from it.
    state_->now = now;
    state_->Pump(state_);
}

bool EventUploader::Sending() const { return state_->sending; }
// Includes damaged lines and batches refused for good, not only accepted events.
std::uint64_t EventUploader::SentLines() const { return state_->sent; }
const std::string& EventUploader::InstallId() const { return state_->install; }

}  // namespace vorna
