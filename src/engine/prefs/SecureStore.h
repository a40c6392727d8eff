// Secrets the game keeps for the player (the account password): one file in the profile
// folder that only the user can read, replaced whole on every change. Never in the
// preference store, never in a log line. One writing process per profile.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorna {

class SecureStore {
public:
    // Opens the store in `folder` (created if missing; the file itself appears with the
    // first secret). Returns null with a message naming the file when the file is damaged,
    // is not the user's own, or can be read by group or others.
    static std::unique_ptr<SecureStore> Open(const std::filesystem::path& folder, std::string* error);

    std::optional<std::string> Get(std::string_view name) const;
    // Both return true once the change is on disk; on failure nothing changes and the log
    // says why (without the secret).
    bool Set(std::string_view name, std::string_view value);
    bool Erase(std::string_view name);

    const std::filesystem::path& File() const { return file_; }

private:
    SecureStore(std::filesystem::path folder, std::filesystem::path file);
    bool Write(const std::map<std::string, std::string, std::less<>>& entries) const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace vorna
