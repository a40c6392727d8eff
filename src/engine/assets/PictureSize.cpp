/*
 * Reads the width and height out of a PNG or JPEG header without touching the pixel data. PNG is
 * tried first, at fixed offsets; anything else goes to the JPEG walk, which steps from segment to
 * segment until a frame header turns up. The byte readers check no bounds, so each caller compares
 * the offset with the size beforehand.
 */
#include "engine/assets/PictureSize.h"

#include <cstdint>

namespace vorna {
namespace {

unsigned Byte(std::string_view b, std::size_t i) { return static_cast<std::uint8_t>(b[i]); }
unsigned Be16(std::string_view b, std::size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }
std::uint32_t Be32(std::string_view b, std::size_t i) { return std::uint32_t{Be16(b, i)} << 16 | Be16(b, i + 2); }

std::optional<PictureSize> Png(std::string_view b) {
    // The signature, then the IHDR chunk, which must come first.
    if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) || b.substr(12, 4) != "IHDR")
        return std::nullopt;
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16
    // and the height ends at byte 24.
    const std::uint32_t w = Be32(b, 16), h = Be32(b, 20);
    if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

bool IsFrameStart(unsigned marker) {
    // Every start-of-frame marker but the ones that are not frames (DHT C4, JPG C8, DAC CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> Jpeg(std::string_view b) {
    if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (Byte(b, i) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
        const std::size_t length = Be16(b, i + 2);
        if (length < 2) return std::nullopt;
        if (IsFrameStart(marker)) {
            // After the marker come length (2), precision (1), height (2) and width (2): seven
            // bytes counted by length, nine from i. Height comes before width.
            if (length < 7 || i + 9 > b.size()) return std::nullopt;
            return PictureSize{static_cast<int>(Be16(b, i + 7)), static_cast<int>(Be16(b, i + 5))};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> PictureSizeOf(std::string_view bytes) {
    if (auto png = Png(bytes)) return png;
    return Jpeg(bytes);
}

}  // namespace vorna
