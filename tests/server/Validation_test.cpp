/*
 * Checks the rules for text that clients send (names, times, countries, addresses) and the
 * handling of passwords and session tokens. The tests call free functions directly, with no server
 * or storage, and share no state, so they can run in any order. The longer rules are tables of an
 * input and its verdict, and a failing row prints its input.
 */
#include "server/Validation.h"

#include <gtest/gtest.h>

#include "server/Credentials.h"

namespace vorna::server {
namespace {

TEST(DisplayName, TenCharactersOfCleanUtf8) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The limit counts code points: six two-byte letters and four ASCII ones are exactly 10 and
    // pass, while 11 ASCII characters fail. Control characters and malformed UTF-8 are refused
    // however short the name is.
    const Case cases[] = {
        {"PLAYER4711", true},
        {"PLAYER47110", false},                                          // 11 characters
        {"\xC3\x84rger\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96", true},  // 10 characters, 15 bytes
        {"\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97", true},      // three emoji
        {"", false},
        {"tab\there", false},
        {"bell\x07", false},
        {"del\x7F", false},
        {"c1\xC2\x85", false},           // NEL, a C1 control
        {"sep\xE2\x80\xA8", false},      // line separator
        {"over\xC0\xAF", false},         // overlong slash
        {"sur\xED\xA0\x80", false},      // a lone surrogate
        {"cut\xE2\x82", false},          // truncated sequence
        {"big\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"';DROP--", true},              // stored as text, never as SQL
    };
    for (const Case& c : cases) EXPECT_EQ(ValidDisplayName(c.name), c.valid) << c.name;
}

TEST(UtcTime, SecondsAndAnOptionalFractionInUtc) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A fraction has one to nine digits, and UTC may be written as Z or +00:00. 2100 is divisible
    // by 100 but not by 400, so it has no 29 February; 2000 has one. The trailing space shows that
    // the whole text must match, and "+026" that a sign cannot stand in for a digit of the year.
    const Case cases[] = {
        {"2026-12-24T05:40:23Z", true},
        {"2026-12-24T05:40:23.5Z", true},
        {"2026-12-24T05:40:23.123456789+00:00", true},
        {"2024-02-29T23:59:59Z", true},  // a leap year
        {"2026-02-29T00:00:00Z", false},
        {"2100-02-29T00:00:00Z", false},  // not one
        {"2000-02-29T00:00:00Z", true},   // but this is
        {"2026-13-01T00:00:00Z", false},
        {"2026-04-31T00:00:00Z", false},
        {"2026-12-24T24:00:00Z", false},
        {"2026-12-24T05:60:00Z", false},
        {"2026-12-24T05:40:23", false},  // local time
        {"2026-12-24T05:40:23+01:00", false},
        {"2026-12-24T05:40:23.Z", false},
        {"2026-12-24T05:40:23.1234567890Z", false},
        {"2026-12-24t05:40:23z", false},
        {"2026-12-24T05:40Z", false},
        {"2026-12-24", false},
        {"", false},
        {"2026-12-24T05:40:23Z ", false},
        {"+026-12-24T05:40:23Z", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidUtcTime(c.text), c.valid) << c.text;
}

TEST(Utf8Length, CountsCodePointsNotBytes) {
    EXPECT_EQ(Utf8Length("abc"), 3);
    EXPECT_EQ(Utf8Length("\xE6\x97\xA5\xE6\x9C\xAC"), 2);
    // Malformed input gives -1, not a partial count. A caller has to test for it, since -1 would
    // pass a plain upper limit.
    EXPECT_EQ(Utf8Length("\xFF"), -1);
}

TEST(Country, TwoCapitalLettersOrNothing) {
    EXPECT_TRUE(ValidCountry("DE"));
    EXPECT_TRUE(ValidCountry(""));
    for (const char* bad : {"de", "D", "DEU", "D1", "\xC3\x84X"}) {
        EXPECT_FALSE(ValidCountry(bad)) << bad;
    }
}

TEST(Email, OneAtSignAndNoSpaces) {
    EXPECT_TRUE(ValidEmail("abc123@players.vorna.example"));
    for (const char* bad : {"", "@x", "x@", "a@b@c", "a b@c", "a\n@b"}) {
        EXPECT_FALSE(ValidEmail(bad)) << bad;
    }
    // Well formed but 255 characters long, so the length alone is refused.
    EXPECT_FALSE(ValidEmail(std::string(250, 'a') + "@b.cd"));
}

TEST(Credentials, HashesVerifyOnlyTheirOwnPassword) {
    // VerifyPassword is given no cost, so the hash text has to carry the cost and salt it was made
    // with.
    const std::string hash = HashPassword("correct horse", HashCost{});
    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    EXPECT_TRUE(VerifyPassword("correct horse", hash));
    EXPECT_FALSE(VerifyPassword("correct horsf", hash));
    // Salted: the same password hashes differently each time.
    EXPECT_NE(HashPassword("correct horse", HashCost{1, 256, 1}), HashPassword("correct horse", HashCost{1, 256, 1}));
}

TEST(Credentials, TokensAre256RandomBitsAndKeptAsDigests) {
    const std::string a = NewSessionToken();
    const std::string b = NewSessionToken();
    // 64 hex digits of 4 bits each are the 256 bits; 63 digits, or a letter beyond F, do not pass
    // as a token.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(LooksLikeToken(a));
    EXPECT_FALSE(LooksLikeToken(a.substr(1)));
    EXPECT_FALSE(LooksLikeToken(std::string(64, 'G')));
    EXPECT_NE(TokenDigest(a), a);
    // Unlike the password hash, the digest has no random salt: the same token must give the same
    // digest, or a stored one could not be found again.
    EXPECT_EQ(TokenDigest(a), TokenDigest(a));
}

}  // namespace
}  // namespace vorna::server
