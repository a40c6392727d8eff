// Opens an address in the platform's browser, mail composer or store. The address comes
// from the build settings; only web and mail addresses are passed on, and the desktop's
// opener is started directly, never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorna {

class Opener {
public:
    // False (and a warning in the log) for an address that is not http(s) or mailto.
    static bool Open(std::string_view address);
    static bool IsAllowed(std::string_view address);
    // What was opened, for tests and the dump; headless runs only record.
    static const std::vector<std::string>& Opened();
    static void SetRecordOnly(bool recordOnly);
};

}  // namespace vorna
