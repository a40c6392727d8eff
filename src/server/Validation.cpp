/*
 * Checks text that players send, without changing or storing it. Names and free text go through
 * one UTF-8 decoder, which the callers step along an index until the text ends or a sequence is
 * malformed; dates, addresses, country codes and statistic names are compared byte by byte. The
 * functions share no state, so they can be called in any order and from any thread.
 */
#include "server/Validation.h"

#include <array>
#include <cstdint>
#include <string>

namespace vorna::server {
namespace {

// Decodes one code point at `i`, advancing it; -1 when the sequence is malformed.
long DecodeAt(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    long cp = 0;
    long minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    // The last continuation byte must lie inside the text: a three-byte lead at index 0 of a
    // two-byte text gives 0 + 2 >= 2 and is refused before anything is read past the end.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: C3 A9 starts with cp 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // Only success moves the index, so a caller that loops must stop on -1 or it would read the
    // same byte forever.
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Takes a decoded code point, not a byte: 0x85 is a control as a code point but an ordinary
// continuation byte inside a longer sequence.
bool IsControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

long Utf8Length(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (DecodeAt(text, i) < 0) return -1;
        ++count;
    }
    return count;
}

bool ValidName(std::string_view name, std::size_t maxChars) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size();) {
        const long cp = DecodeAt(name, i);
        if (cp < 0 || IsControl(cp)) return false;
        // Line and paragraph separators and the byte-order mark break rows as controls do.
        if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return false;
        ++count;
    }
    // An empty name never enters the loop and fails here with a count of 0.
    return count >= 1 && count <= maxChars;
}

bool ValidDisplayName(std::string_view name) { return ValidName(name, kMaxDisplayName); }

bool ValidUtcTime(std::string_view text) {
    const auto digits = [&](std::size_t from, std::size_t count, int low, int high) {
        // The length is checked first, so a short text fails instead of being read past its end.
        if (from + count > text.size()) return false;
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return value >= low && value <= high;
    };
    const auto at = [&](std::size_t i, char c) { return i < text.size() && text[i] == c; };
    if (!digits(0, 4, 0, 9999) || !at(4, '-') || !digits(5, 2, 1, 12) || !at(7, '-') || !at(10, 'T') ||
        !digits(11, 2, 0, 23) || !at(13, ':') || !digits(14, 2, 0, 59) || !at(16, ':') || !digits(17, 2, 0, 60)) {
        return false;
    }
    // The digits were checked above, so stoi cannot throw, and month is 1 to 12, which keeps the
    // kDays index in range.
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const int month = std::stoi(std::string(text.substr(5, 2)));
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The day waits until year and month are known: 29 February passes in 2024 and 2000 but not in
    // 1900.
    if (!digits(8, 2, 1, kDays[month - 1] + (month == 2 && leap ? 1 : 0))) return false;
    std::size_t i = 19;
    if (at(i, '.')) {
        const std::size_t first = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // A point needs one to nine digits after it.
        if (i == first || i - first > 9) return false;
    }
    const std::string_view zone = text.substr(i);
    return zone == "Z" || zone == "+00:00";
}

bool ValidEmail(std::string_view email) {
    // The shortest address that passes has three bytes, such as a@b.
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == email.size()) return false;
    if (email.find('@', at + 1) != std::string_view::npos) return false;
    for (const char c : email) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    return true;
}

bool ValidCountry(std::string_view code) {
    if (code.empty()) return true;
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

bool KnownStatistic(std::string_view name) {
    static constexpr std::array<std::string_view, 3> kNames = {"rating", "puzzle_rating", "duel_rating"};
    for (const auto known : kNames) {
        if (known == name) return true;
    }
    return false;
}

bool ValidText(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (std::size_t i = 0; i < text.size();) {
        const long cp = DecodeAt(text, i);
        if (cp < 0) return false;
        // A carriage return counts as a control here, so only a bare newline breaks a line.
        if (IsControl(cp) && cp != '\n' && cp != '\t') return false;
    }
    return true;
}

}  // namespace vorna::server
