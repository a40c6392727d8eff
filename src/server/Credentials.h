// Password hashes (argon2id) and session tokens (256 random bits, kept only as a digest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorna::server {

struct HashCost {
    std::uint32_t iterations = 2;
    std::uint32_t memoryKiB = 19 * 1024;
    std::uint32_t lanes = 1;
};

// The encoded argon2id string (salt and parameters included).
[[nodiscard]] std::string HashPassword(std::string_view password, const HashCost& cost);
[[nodiscard]] bool VerifyPassword(std::string_view password, const std::string& encoded);

// `bytes` random bytes from the system's generator, as lower-case hexadecimal.
[[nodiscard]] std::string RandomHex(std::size_t bytes);
[[nodiscard]] std::string NewSessionToken();
// What the database keeps of a token, so a copy of the database opens no session.
[[nodiscard]] std::string TokenDigest(std::string_view token);
[[nodiscard]] bool LooksLikeToken(std::string_view token);

}  // namespace vorna::server
