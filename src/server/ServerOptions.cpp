/*
 * Turns the command-line words into a ServerOptions, starting from the defaults already in it. An
 * optional first word picks a listing mode, then the loop takes options in pairs of name and
 * value. Numbers go through one strict parser, and the range checks sit beside the option they
 * belong to. The first bad option ends parsing with a message.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace vorna::server {
namespace {

// Accepts text only if the number uses all of it: "12" passes, while "12x", " 12", "+12" and an
// empty string fail. A failed call may still have written to `out`, as "12x" stores 12.
template <typename T>
bool Number(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc{} && ptr == end;
}

// Splits at the last colon, since an IPv6 address has colons of its own: "[::1]:8080" gives
// address "::1" and port 8080. `out` is written only once both parts have passed.
bool ParseListen(const std::string& text, ListenOptions* out) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned port = 0;
    // The port is read into a wider type so that 65536 is refused here instead of wrapping to 0 in
    // the cast below.
    if (!Number(text.substr(colon + 1), &port) || port > 65535) return false;
    out->address = host;
    out->port = static_cast<std::uint16_t>(port);
    return true;
}

}  // namespace

// Defaults and limits are repeated here as plain text, so a change to ServerOptions or
// kMaxListLimit has to be made here too.
const char* ServerUsage() {
    return R"(usage: vorna-server [options]
       vorna-server reports --db DB [--limit N]
       vorna-server events --db DB [--limit N]

Serves the game's accounts, statistics and leaderboards over HTTP/1.1 with JSON bodies.

  --listen ADDR:PORT    address to listen on (default 127.0.0.1:8080; port 0 picks one)
  --db DB               sqlite:PATH (one file, the default sqlite:vorna-server.db) or
                        postgresql://USER@HOST:PORT/NAME (several servers may share it)
  --threads N           event loops, one thread each (default: one per processor)
  --session-hours H     lifetime of a login session (default 24)
  --rate N              requests per second per client address, 0 for no limit (default 50)
  --login-rate N        registrations and logins per second per address (default 2)
  --hash-memory KIB     memory of one password hash in KiB (default 19456)
  --help                this text

reports lists the cars players reported most as faulty, with how many players did.
events lists the newest analytics events: time sent, player, event name, parameters.
--limit is the number of rows (default 20, at most 1000).
Logs go to standard error.
)";
}

// Values are written to `out` as they are read, so after a false return it may be half filled. A
// repeated option overwrites the earlier one.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* out, std::string* error) {
    std::size_t i = 0;
    if (!args.empty() && (args[0] == "reports" || args[0] == "events")) {
        out->mode = args[0] == "reports" ? ServerOptions::Mode::Reports : ServerOptions::Mode::Events;
        i = 1;
    }
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Checked before a value is demanded, because help takes none; the words after it are not
        // looked at.
        if (arg == "--help" || arg == "-h") {
            out->mode = ServerOptions::Mode::Help;
            return true;
        }
        if (i + 1 >= args.size()) {
            *error = "unknown option or missing value: " + arg;
            return false;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (arg == "--db") {
            out->db = value;
        } else if (arg == "--limit") {
            // This and --db come before the mode test below, which is what lets the listing modes
            // accept them.
            ok = Number(value, &out->listLimit) && out->listLimit > 0 && out->listLimit <= kMaxListLimit;
        } else if (out->mode != ServerOptions::Mode::Serve) {
            ok = false;
        } else if (arg == "--listen") {
            ok = ParseListen(value, &out->listen);
        } else if (arg == "--threads") {
            ok = Number(value, &out->listen.threads) && out->listen.threads >= 0;
        } else if (arg == "--session-hours") {
            int hours = 0;
            ok = Number(value, &hours) && hours > 0;
            // Widened before multiplying, as a large hour count times 3600 would overflow an int;
            // 24 hours give 86400.
            out->service.sessionSeconds = std::int64_t{hours} * 3600;
        } else if (arg == "--rate") {
            ok = Number(value, &out->service.requestsPerSecond) && out->service.requestsPerSecond >= 0;
            // The burst follows the rate: 50 per second allows 200 requests at once.
            out->service.requestBurst = out->service.requestsPerSecond * 4;
        } else if (arg == "--login-rate") {
            ok = Number(value, &out->service.authPerSecond) && out->service.authPerSecond >= 0;
            out->service.authBurst = out->service.authPerSecond * 10;
        } else if (arg == "--hash-memory") {
            ok = Number(value, &out->service.hashCost.memoryKiB) && out->service.hashCost.memoryKiB >= 64;
        } else {
            *error = "unknown option: " + arg;
            return false;
        }
        if (!ok) {
            *error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    return true;
}

}  // namespace vorna::server
