/*
 * Holds named secrets in a map loaded once from a text file, and rewrites the whole file for each
 * change. Open clears leftover temporary files, checks the file's type, owner and mode, and only
 * then reads and parses it. Get reads just the map. Set and Erase change a copy, hand it to Write
 * and adopt it only on success, so a failed save leaves the map as it was.
 */
#include "engine/prefs/SecureStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/core/Log.h"

namespace vorna {
namespace {

constexpr const char* kFileName = "secrets";
constexpr std::string_view kHeader = "vorna secrets 1\n";
constexpr std::string_view kTempPrefix = ".secrets-";
constexpr std::string_view kTempSuffix = ".tmp";

// Reads errno, so it must be called before another system call can overwrite it.
std::string Errno() { return std::strerror(errno); }

// One entry per line, "name value": every byte that could break a line or the split is
// written as %XX.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would
        // pass the <= 0x20 test and give a negative index into kHex. The text "a b%" becomes
        // "a%20b%25".
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7f || c == '%') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else {
            out += c;
        }
    }
}

// Gives -1 for anything that is not a hex digit. Lower case is accepted too, although
// AppendEscaped writes upper case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the percent sign. "%4" has size 2, and 0 + 2 >= 2 rejects it;
        // "%41" passes and yields 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Returns the line number of the first bad line, or 0.
std::size_t Parse(std::string_view text, std::map<std::string, std::string, std::less<>>& out) {
    if (text.substr(0, kHeader.size()) != kHeader) return 1;
    text.remove_prefix(kHeader.size());
    std::size_t line = 1;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return line;  // we always end with a newline
        const std::string_view row = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Spaces inside names and values are escaped, so the first raw space is the separator:
        // "a%20b x" gives the name "a b" and the value "x". The value may be empty, but the space
        // must be there.
        const std::size_t space = row.find(' ');
        if (space == std::string_view::npos) return line;
        auto name = Unescape(row.substr(0, space));
        auto value = Unescape(row.substr(space + 1));
        if (!name || !value) return line;
        out.insert_or_assign(std::move(*name), std::move(*value));
    }
    return 0;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take fewer bytes than offered: if 60 of 100 go out, the loop offers the other
        // 40. A signal arriving before anything was written just leads to another try.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A write killed between creating its temporary file and the rename leaves a copy of the
// secrets behind; it goes once its process is gone.
void RemoveStaleTemps(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) continue;
        const std::string_view digits =
            std::string_view(name).substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
        pid_t pid = 0;
        const auto [ptr, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The digits must fill the whole gap between prefix and suffix, so "12x" is skipped. Zero
        // and negative numbers are refused because kill would take them as groups of processes.
        if (err != std::errc() || ptr != digits.data() + digits.size() || pid <= 0) continue;
        // Signal 0 delivers nothing and only probes. ESRCH means the process is gone; a permission
        // error means it exists, so its file stays. A file with our own pid is taken as left by an
        // earlier process with that number.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
            std::error_code removeError;
            std::filesystem::remove(entry.path(), removeError);
        }
    }
}

}  // namespace

SecureStore::SecureStore(std::filesystem::path folder, std::filesystem::path file)
    : folder_(std::move(folder)), file_(std::move(file)) {}

std::unique_ptr<SecureStore> SecureStore::Open(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path file = folder / kFileName;
    auto fail = [&](std::string_view why) -> std::unique_ptr<SecureStore> {
        if (error) *error = fmt::format("secure store {}: {}", file.string(), why);
        return nullptr;
    };

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(fmt::format("cannot create its folder: {}", ec.message()));
    RemoveStaleTemps(folder);

    std::unique_ptr<SecureStore> store(new SecureStore(folder, file));
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is a valid empty store; the first Write creates it.
        if (errno == ENOENT) return store;
        return fail(fmt::format("cannot open: {}", Errno()));
    }
    // Closes the descriptor on each return below, the failing ones included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read.
    if (::fstat(fd, &st) != 0) return fail(fmt::format("cannot stat: {}", Errno()));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_uid != ::geteuid()) return fail("belongs to another user; refusing to use it");
    // The mask picks the group and other bits: 0640 & 077 is 040 and is refused, 0600 gives 0 and
    // passes.
    if ((st.st_mode & 077) != 0)
        return fail(
            fmt::format("readable or writable by group or others (mode {:03o}); refusing to use it "
                        "(chmod 600 it, or delete it and sign in again)",
                        st.st_mode & 0777));

    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(fmt::format("cannot read: {}", Errno()));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (const std::size_t bad = Parse(text, store->entries_); bad != 0)
        return fail(fmt::format("damaged at line {}", bad));
    return store;
}

std::optional<std::string> SecureStore::Get(std::string_view name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool SecureStore::Set(std::string_view name, std::string_view value) {
    const auto it = entries_.find(name);
    // An unchanged value counts as saved and costs no disk write.
    if (it != entries_.end() && it->second == value) return true;
    auto next = entries_;
    next.insert_or_assign(std::string(name), std::string(value));
    if (!Write(next)) return false;
    entries_ = std::move(next);
    return true;
}

bool SecureStore::Erase(std::string_view name) {
    const auto it = entries_.find(name);
    // Erasing a name that is not there succeeds without touching the file.
    if (it == entries_.end()) return true;
    auto next = entries_;
    next.erase(std::string(name));
    if (!Write(next)) return false;
    entries_ = std::move(next);
    return true;
}

// Temporary file created 0600 and exclusively, synced, then renamed over the old one:
// a kill at any point leaves either the old file or the new one, never half of either,
// and no moment where another user could read it.
bool SecureStore::Write(const std::map<std::string, std::string, std::less<>>& entries) const {
    std::string text(kHeader);
    for (const auto& [name, value] : entries) {
        AppendEscaped(text, name);
        text += ' ';
        AppendEscaped(text, value);
        text += '\n';
    }

    // The temporary file sits in the same folder because rename can replace a file in one step
    // only within one file system. The pid in its name lets RemoveStaleTemps tell whether its
    // writer still runs.
    const std::filesystem::path temp = folder_ / fmt::format("{}{}{}", kTempPrefix, ::getpid(), kTempSuffix);
    auto fail = [&](std::string_view step, int fd) {
        // Saved first, since close and unlink may change errno. An fd of -1 means there is no
        // descriptor left to close.
        const std::string why = Errno();
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Log::Error(fmt::format("secure store {}: could not save ({}): {}", file_.string(), step, why));
        return false;
    };

    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST) {  // left by an earlier process that had our pid
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), kFlags, 0600);
    }
    if (fd < 0) return fail("create", -1);
    // The umask may have taken the owner's own bits away; the file must stay readable to us.
    if (::fchmod(fd, 0600) != 0) return fail("chmod", fd);
    if (!WriteAll(fd, text)) return fail("write", fd);
    // Must come before the rename, or a power cut could leave the real name pointing at contents
    // that never reached the disk.
    if (::fsync(fd) != 0) return fail("sync", fd);
    if (::close(fd) != 0) return fail("close", -1);
    if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("rename", -1);

    // Syncs the folder entry so the rename survives a power cut as well. The new file is already
    // in place by now, so a failure here does not change the result.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace vorna
