// Statistics and the leaderboards made from them.
#include <algorithm>
#include <charconv>
#include <limits>

#include "server/Handlers.h"
#include "server/Validation.h"

namespace vorna::server {
namespace {

constexpr int kMaxEntries = 100;

// Text as a JSON string. What the database holds was checked as UTF-8 on the way in;
// a byte that is not is replaced rather than passed on.
void AppendJsonString(std::string& out, const std::string& text) {
    // Most names and identifiers are printable ASCII with nothing to escape: one copy.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // A negative length marks text that is not valid UTF-8. The library then does the quoting with
    // its replace handler, because its default handler would throw and lose the whole board.
    if (Utf8Length(text) < 0) {
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of a multi-byte character are negative and would pass
        // the test for control characters. As unsigned values they are 0x80 or more and are copied
        // unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}
constexpr int kMaxStart = 10'000'000;

// Reads a whole number from the query. A missing parameter gives the fallback, which is not
// checked against the range; a value outside low to high is refused, not clamped.
int QueryInt(const Query& query, const char* name, int fallback, int low, int high) {
    const auto it = query.find(name);
    if (it == query.end()) return fallback;
    int value = 0;
    const char* end = it->second.data() + it->second.size();
    const auto [ptr, ec] = std::from_chars(it->second.data(), end, value);
    // Comparing ptr with end refuses trailing text: "10x" parses as 10 but stops before the x. An
    // empty value, a leading plus sign and a number too big for int make from_chars itself report
    // an error.
    if (ec != std::errc{} || ptr != end || value < low || value > high) {
        throw ApiError{400, "InvalidArgument", std::string(name) + " is out of range"};
    }
    return value;
}

}  // namespace

std::vector<StatisticValue> PostedStatistics(const Call& call) {
    if (const auto other = call.body.find("playerId");
        other != call.body.end() && (!other->is_string() || *other != call.playerId)) {
        throw ApiError{403, "NotAllowed", "a player posts only its own statistics"};
    }
    const auto list = call.body.find("statistics");
    // Repeated names are not merged: each entry becomes its own update, in the order posted.
    if (list == call.body.end() || !list->is_array() || list->empty() || list->size() > 3) {
        throw ApiError{400, "InvalidStatistics", "statistics is a list of 1 to 3 entries"};
    }
    // Check them all before writing any, so a bad entry changes nothing.
    std::vector<StatisticValue> updates;
    for (const auto& item : *list) {
        // An entry that is not an object gets end() for both iterators, so the test below refuses
        // it before either is dereferenced.
        const auto name = item.is_object() ? item.find("name") : item.end();
        const auto value = item.is_object() ? item.find("value") : item.end();
        if (name == item.end() || value == item.end() || !name->is_string() ||
            !KnownStatistic(name->get_ref<const std::string&>())) {
            throw ApiError{400, "UnknownStatistic", "no such statistic"};
        }
        // A number written as 5.0 is parsed as floating point, so it is refused although its value
        // is whole.
        if (!value->is_number_integer() || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max()) {
            throw ApiError{400, "InvalidStatisticValue", "a value is a 32-bit integer"};
        }
        updates.push_back(StatisticValue{name->get<std::string>(), value->get<std::int32_t>()});
    }
    return updates;
}

ApiResponse GetLeaderboard(const Call& call) {
    const auto statistic = call.query.find("statistic");
    if (statistic == call.query.end() || !KnownStatistic(statistic->second)) {
        throw ApiError{400, "UnknownStatistic", "no such statistic"};
    }
    const int start = QueryInt(call.query, "start", 0, 0, kMaxStart);
    const int count = QueryInt(call.query, "max", 10, 1, kMaxEntries);
    // Written out directly: the board is the hottest answer, and a tree of JSON values
    // for fifty entries costs more than the query.
    const std::vector<BoardEntry> entries = call.storage.Board(statistic->second, start, count);
    std::string out;
    // A size estimate that spares repeated growth: fifty entries reserve 64 + 50 * 112 = 5664
    // bytes. Longer names only make the string grow further.
    out.reserve(64 + entries.size() * 112);
    out += "{\"statistic\":";
    AppendJsonString(out, statistic->second);
    out += ",\"entries\":[";
    bool first = true;
    const auto appendNumber = [&out](long value) {
        char digits[24];
        // A 64-bit value takes at most 20 characters with its sign, so 24 always suffice and the
        // result needs no error check. to_chars writes no terminator; the returned pointer marks
        // the end.
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    for (const BoardEntry& entry : entries) {
        // The comma goes before every entry except the first, so an empty board still closes as a
        // valid empty array.
        if (!first) out += ',';
        first = false;
        out += "{\"position\":";
        appendNumber(entry.position);
        out += ",\"playerId\":";
        AppendJsonString(out, entry.playerId);
        out += ",\"displayName\":";
        AppendJsonString(out, entry.displayName);
        out += ",\"country\":";
        AppendJsonString(out, entry.country);
        out += ",\"value\":";
        appendNumber(entry.value);
        out += '}';
    }
    out += "]}";
    return ApiResponse{200, std::move(out), 0};
}

}  // namespace vorna::server
