// The game's three font faces, found on this machine, each opened once from its file and
// set to the pixel size asked, with per-character fallback and a bounded cache of glyphs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/Rasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace vorna {

enum class FontFace : std::uint8_t { Regular, Bold, Japanese };

struct Glyph {
    int advance = 0;
    // Top-left of the bitmap from the pen position on the baseline (y down).
    int left = 0, top = 0;
    // Cropped to the ink; empty for spaces. Shared, so text blocks and the GPU's glyph
    // atlas can hold on to it after the cache lets it go.
    std::shared_ptr<const AlphaImage> bitmap = Empty();
    std::uint64_t key = 0;  // face, size, weight and character: the same key, the same bitmap

    static const std::shared_ptr<const AlphaImage>& Empty();
};

struct FontMetrics {
    int ascent = 0;    // baseline below the top of a line
    int height = 0;    // ascent plus descent
    int lineSkip = 0;  // baseline to baseline
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font file of a face: VORNA_FONT_DIR first, then fonts/ in the game's resources,
    // then the usual system folders.
    static std::optional<std::filesystem::path> Locate(FontFace face);

    bool Available(FontFace face);
    bool AnyAvailable();
    // The face that draws this character: the DejaVu face of the wanted weight, else the
    // other DejaVu face, else the Japanese face; the first available one when none has it.
    FontFace FaceFor(char32_t codepoint, bool bold);

    // Valid until EndFrame.
    const Glyph& GetGlyph(FontFace face, int pixelSize, bool bold, char32_t codepoint);
    int Kerning(FontFace face, int pixelSize, bool bold, char32_t left, char32_t right);
    // Line metrics of the face that sets the lines for this weight.
    FontMetrics LineMetrics(int pixelSize, bool bold);

    // Drops glyphs and font sizes when the caches grew large.
    void EndFrame();

    static constexpr int kMaxPixelSize = 512;

private:
    // One open face per file, read from the file as needed, never held in memory whole:
    // sizes and the synthetic bold are switched on it.
    struct FaceData {
        bool probed = false;
        TTF_Font* font = nullptr;
        int size = 0;
        bool synthetic = false;
    };

    FaceData& Data(FontFace face);
    TTF_Font* Open(FontFace face, int pixelSize, bool bold);
    bool Provides(FontFace face, char32_t codepoint);

    FaceData faces_[3];
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint32_t, FontFace> fallback_[2];
    std::size_t glyphBytes_ = 0;
    bool ttfReady_ = false;
};

}  // namespace vorna
