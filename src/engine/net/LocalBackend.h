// The backend inside the game's own process, for a build without a backend address: the
// same server code on 127.0.0.1 (a free port) with its SQLite file in the profile, so a
// fresh install has working accounts and boards with no set-up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace vorna {

class LocalBackend {
public:
    // Null with a message when the file or the port cannot be used.
    static std::unique_ptr<LocalBackend> Start(const std::filesystem::path& file, std::string* error);
    ~LocalBackend();
    std::string Url() const;

private:
    struct Parts;
    explicit LocalBackend(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace vorna
