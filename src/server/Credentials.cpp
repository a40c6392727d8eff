/*
 * Turns passwords into salted argon2id strings and checks them, and makes the random identifiers
 * and session tokens along with the digests they are stored under. Randomness comes from one
 * helper that throws on failure, and binary results leave as lower-case hexadecimal. The token
 * check relies on that form and on the shared token length.
 */
#include "server/Credentials.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace vorna::server {
namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0F]);
    }
    return out;
}

// RAND_bytes returns 1 only on success. Throwing otherwise keeps the zero-filled buffers of the
// callers from being used as a salt or token.
void FillRandom(unsigned char* data, std::size_t size) {
    if (RAND_bytes(data, static_cast<int>(size)) != 1) {
        throw std::runtime_error("the system's random generator failed");
    }
}

// Gives tokens of 64 hexadecimal characters; NewSessionToken and LooksLikeToken must agree on it.
constexpr std::size_t kTokenBytes = 32;

}  // namespace

std::string HashPassword(std::string_view password, const HashCost& cost) {
    std::array<unsigned char, 16> salt{};
    FillRandom(salt.data(), salt.size());
    constexpr std::size_t kHashLength = 32;
    const std::size_t encodedLength = argon2_encodedlen(
        cost.iterations, cost.memoryKiB, cost.lanes, static_cast<std::uint32_t>(salt.size()), kHashLength, Argon2_id);
    std::vector<char> encoded(encodedLength);
    const int rc = argon2id_hash_encoded(cost.iterations, cost.memoryKiB, cost.lanes, password.data(), password.size(),
                                         salt.data(), salt.size(), kHashLength, encoded.data(), encoded.size());
    if (rc != ARGON2_OK) throw std::runtime_error(argon2_error_message(rc));
    // The encoded length includes the terminating zero, so the string is built up to that zero
    // rather than from the whole vector.
    return std::string(encoded.data());
}

// Cost and salt are read from the encoded string, so hashes made under an earlier HashCost still
// verify. A malformed string gives false, like a wrong password.
bool VerifyPassword(std::string_view password, const std::string& encoded) {
    return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    FillRandom(data.data(), data.size());
    return Hex(data.data(), data.size());
}

std::string NewSessionToken() { return RandomHex(kTokenBytes); }

// No salt is mixed in, so a token always gives the same digest and its session can be found by it.
std::string TokenDigest(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    return Hex(digest.data(), length);
}

bool LooksLikeToken(std::string_view token) {
    if (token.size() != kTokenBytes * 2) return false;
    for (const char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace vorna::server
