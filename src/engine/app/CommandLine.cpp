/*
 * Turns the command line into an AppOptions, checking values where a bad one can be told at once:
 * seed, language, step and log level. Options are read left to right, and a repeated one replaces
 * the earlier value. The first problem stops the parsing with a message, leaving the options read
 * so far in the output.
 */
#include <charconv>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/locale/Localization.h"

namespace vorna {

const char* Usage() {
    return "usage: vorna [--headless] [--profile DIR] [--assets DIR] [--settings FILE] [--seed N]\n"
           "             [--lang LANGUAGE] [--scene NAME] [--script FILE|-] [--screenshot PATH]\n"
           "             [--step SECONDS] [--fresh-profile] [--log quiet|warnings|all]\n"
           "       vorna --version | --help\n";
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    // Moves the caller's index onto the value, so the loop does not read it again as an option.
    // Whatever follows is taken as it is: "--scene --headless" asks for a scene named
    // "--headless".
    auto needs = [&](int& i, std::string_view flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(flag) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fresh-profile") {
            out.freshProfile = true;
        } else if (a == "--help" || a == "-h") {
            // Only a flag is set and parsing goes on, so an unknown option after --help still
            // fails.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--profile") {
            if (!(v = needs(i, a))) return false;
            out.profile = v;
        } else if (a == "--assets") {
            if (!(v = needs(i, a))) return false;
            out.assets = v;
        } else if (a == "--settings") {
            if (!(v = needs(i, a))) return false;
            out.settings = v;
        } else if (a == "--seed") {
            if (!(v = needs(i, a))) return false;
            std::uint64_t seed = 0;
            const std::string_view s = v;
            // The parser stops at the first character it cannot use, so the end pointer must be
            // checked too: "12x" reads 12 but stops at the x and is refused. An empty value, a
            // minus sign or a number beyond 64 bits is refused through the error code.
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), seed);
            if (ec != std::errc() || p != s.data() + s.size()) {
                error = "--seed needs a whole number, not " + std::string(s);
                return false;
            }
            out.seed = seed;
        } else if (a == "--lang") {
            if (!(v = needs(i, a))) return false;
            bool known = false;
            // The name must match exactly, so "german" is refused where "German" is accepted.
            for (auto& l : Localization::Languages()) known = known || l == v;
            if (!known) {
                error = std::string("unknown language ") + v +
                        " (English, Russian, German, Italian, Spanish, Portuguese, Japanese, French)";
                return false;
            }
            out.language = v;
        } else if (a == "--scene") {
            if (!(v = needs(i, a))) return false;
            out.scene = v;
        } else if (a == "--script") {
            if (!(v = needs(i, a))) return false;
            out.script = v;
        } else if (a == "--screenshot") {
            if (!(v = needs(i, a))) return false;
            out.screenshot = v;
        } else if (a == "--step") {
            if (!(v = needs(i, a))) return false;
            try {
                std::size_t used = 0;
                out.step = std::stod(v, &used);
                // Text after the number, as in "0.5s" where 3 of 4 characters are used, joins
                // stod's own exceptions in the handler below. Writing !(step > 0) also refuses
                // NaN, which a test for <= 0 would let through. Exactly 1 is allowed.
                if (used != std::string_view(v).size() || !(out.step > 0) || out.step > 1) throw 0;
            } catch (...) {
                error = std::string("--step needs seconds between 0 and 1, not ") + v;
                return false;
            }
        } else if (a == "--log") {
            if (!(v = needs(i, a))) return false;
            const std::string_view l = v;
            if (l == "quiet")
                out.logEcho = 0;
            else if (l == "warnings")
                out.logEcho = 1;
            else if (l == "all")
                out.logEcho = 2;
            else {
                error = "--log takes quiet, warnings or all";
                return false;
            }
        } else {
            error = "unknown option " + std::string(a);
            return false;
        }
    }
    // Checked after the loop so that --script may come before --headless.
    if (!out.script.empty() && !out.headless) {
        error = "--script runs headless only (add --headless)";
        return false;
    }
    return true;
}

}  // namespace vorna
