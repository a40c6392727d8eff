/*
 * Finds the font files, opens a face when it is first asked for and serves glyph bitmaps and
 * metrics from it. A face has a single TTF_Font, which Open switches between sizes and styles, so
 * a font it returns keeps its size until the next Open of that face. FaceFor picks the face for a
 * character, GetGlyph renders and caches the glyph, and EndFrame empties that cache once it has
 * grown too large.
 */
#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace vorna {
namespace fs = std::filesystem;
namespace {

struct FaceFile {
    const char* file;
    std::vector<const char*> folders;
};

// Indexed by the enum's value, so the rows must stay in the order of FontFace.
const FaceFile& FileOf(FontFace face) {
    static const FaceFile kFiles[3] = {
        {"DejaVuSans.ttf",
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/Library/Fonts"}},
        {"DejaVuSans-Bold.ttf",
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/Library/Fonts"}},
        {"ipag.ttf",
         {"/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/truetype/ipafont-gothic",
          "/usr/share/fonts/ipa-gothic", "/usr/share/fonts/OTF", "/usr/local/share/fonts"}},
    };
    return kFiles[static_cast<int>(face)];
}

// Glyphs of a few screens; a scale animation through many sizes drops them all.
constexpr std::size_t kMaxGlyphBytes = 4u << 20;

// The face takes the low two bits, bold the third and the size the rest: face 1, bold, size 20
// gives 1 + 4 + 160 = 165.
std::uint32_t FontKey(FontFace face, int size, bool bold) {
    return static_cast<std::uint32_t>(face) | (bold ? 4u : 0u) | static_cast<std::uint32_t>(size) << 3;
}

}  // namespace

std::optional<fs::path> FontLibrary::Locate(FontFace face) {
    const FaceFile& f = FileOf(face);
    std::error_code ec;
    // An override folder without this file is no error; the search goes on to the game's resources
    // and then the system folders. Passing ec keeps is_regular_file from throwing on unreadable
    // paths.
    if (const char* dir = std::getenv("VORNA_FONT_DIR"); dir && *dir) {
        const fs::path p = fs::path(dir) / f.file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    const std::string stem = fs::path(f.file).stem().string();
    if (auto p = Resources::Locate("fonts/" + stem, {".ttf", ".otf"})) return p;
    for (const char* folder : f.folders) {
        const fs::path p = fs::path(folder) / f.file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

FontLibrary::FontLibrary() {
    // A failure is remembered rather than fatal: Data then hands out faces without a font, and
    // text comes out blank.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf is still running, so this precedes TTF_Quit.
    for (auto& d : faces_)
        if (d.font) TTF_CloseFont(d.font);
    if (ttfReady_) TTF_Quit();
}

FontLibrary::FaceData& FontLibrary::Data(FontFace face) {
    FaceData& d = faces_[static_cast<int>(face)];
    if (d.probed || !ttfReady_) return d;
    // Set before the search, so a missing or broken font is looked for and logged once, not at
    // each glyph.
    d.probed = true;
    const auto file = Locate(face);
    if (!file) {
        Log::Warning(std::string("Font not found: ") + FileOf(face).file + " (set VORNA_FONT_DIR)");
        return d;
    }
    // From the file, not its bytes in memory: the Japanese face alone is 6 MB, of which a
    // screen reads a few glyphs.
    d.font = TTF_OpenFont(file->string().c_str(), 16);
    if (!d.font) {
        Log::Warning("Font could not be opened: " + file->string() + " (" + TTF_GetError() + ")");
        return d;
    }
    TTF_SetFontHinting(d.font, TTF_HINTING_LIGHT);
    // Records the size it was opened with, so that Open can skip a needless switch.
    d.size = 16;
    return d;
}

bool FontLibrary::Available(FontFace face) { return Data(face).font != nullptr; }

bool FontLibrary::AnyAvailable() {
    return Available(FontFace::Regular) || Available(FontFace::Bold) || Available(FontFace::Japanese);
}

bool FontLibrary::Provides(FontFace face, char32_t cp) {
    TTF_Font* font = Data(face).font;
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
}

FontFace FontLibrary::FaceFor(char32_t cp, bool bold) {
    // Regular and bold have separate memos because their search orders differ. The choice can be
    // kept, as a face is probed once and its result stands.
    auto& memo = fallback_[bold ? 1 : 0];
    if (auto it = memo.find(static_cast<std::uint32_t>(cp)); it != memo.end()) return it->second;
    const FontFace order[3] = {bold ? FontFace::Bold : FontFace::Regular, bold ? FontFace::Regular : FontFace::Bold,
                               FontFace::Japanese};
    FontFace chosen = order[0];
    bool found = false;
    for (FontFace f : order)
        if (Provides(f, cp)) {
            chosen = f;
            found = true;
            break;
        }
    // No face has the character, so the first one that opened is used and shows its own
    // missing-glyph mark. With no font at all the preferred face is returned, and Open gives null
    // for it.
    if (!found)
        for (FontFace f : order)
            if (Available(f)) {
                chosen = f;
                break;
            }
    memo.emplace(static_cast<std::uint32_t>(cp), chosen);
    return chosen;
}

TTF_Font* FontLibrary::Open(FontFace face, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const bool synthetic = bold && face == FontFace::Japanese;  // the only face without a bold file
    FaceData& d = Data(face);
    if (!d.font) return nullptr;
    // Switching costs SDL_ttf's own glyph cache, which the cache here makes up for.
    if (d.synthetic != synthetic) {
        TTF_SetFontStyle(d.font, synthetic ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        d.synthetic = synthetic;
    }
    if (d.size != pixelSize) {
        // On failure d.size keeps its old value, so the next call tries again.
        if (TTF_SetFontSize(d.font, pixelSize) != 0) return nullptr;
        d.size = pixelSize;
    }
    return d.font;
}

// One empty image for all callers, made at the first call.
const std::shared_ptr<const AlphaImage>& Glyph::Empty() {
    static const std::shared_ptr<const AlphaImage> none = std::make_shared<const AlphaImage>();
    return none;
}

const Glyph& FontLibrary::GetGlyph(FontFace face, int pixelSize, bool bold, char32_t cp) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const bool synthetic = bold && face == FontFace::Japanese;
    // Keyed by synthetic, not bold, since the flag changes nothing for faces with a bold file of
    // their own. Code points end at 0x10FFFF and fit in the low 21 bits; the font key sits above
    // them.
    const std::uint64_t key = static_cast<std::uint64_t>(FontKey(face, pixelSize, synthetic)) << 21 |
                              (static_cast<std::uint64_t>(cp) & 0x1FFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Stored before rendering, so a glyph that fails stays cached as a blank and is not tried
    // again until the cache is emptied. The reference returned is good until then.
    Glyph& g = glyphs_[key];
    g.key = key;
    TTF_Font* font = Open(face, pixelSize, bold);
    if (!font) return g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    // Blanks need their advance but no bitmap.
    if (cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0xA0) return g;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!raw) return g;
    // In RGBA32 the alpha is the fourth byte of a pixel on either byte order, which alphaAt relies
    // on. Rows are stepped by pitch, as they may be padded.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return g;
    SDL_LockSurface(s);
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    auto alphaAt = [&](int x, int y) { return px[static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4 + 3]; };
    // The box starts inside out; if no pixel has ink, x1 stays -1 and the glyph keeps its advance
    // without a bitmap.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        // SDL_ttf puts the pen at x = -min(0, minx) and the line's top (one ascent above
        // the baseline) at y = 0.
        g.left = std::min(0, minx) + x0;
        // Measured down from the baseline, so ink above it is negative: first inked row 5 with
        // ascent 30 gives -25.
        g.top = y0 - TTF_FontAscent(font);
        auto bitmap = std::make_shared<AlphaImage>();
        bitmap->width = x1 - x0 + 1;
        bitmap->height = y1 - y0 + 1;
        bitmap->alpha.resize(static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height));
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x)
                bitmap->alpha[static_cast<std::size_t>(y * bitmap->width + x)] = alphaAt(x0 + x, y0 + y);
        // Counts bitmap bytes alone; blank glyphs add nothing towards the limit.
        glyphBytes_ += bitmap->alpha.size();
        g.bitmap = std::move(bitmap);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

// Both characters are looked up in the one face given, so the pair should share it. Without a font
// the kerning is 0.
int FontLibrary::Kerning(FontFace face, int pixelSize, bool bold, char32_t left, char32_t right) {
    TTF_Font* font = Open(face, pixelSize, bold);
    return font ? TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(left), static_cast<Uint32>(right)) : 0;
}

// Tries the faces in FaceFor's order but asks whether they opened, not for a character, so line
// height does not depend on the text. With no font, the pixel size stands in for all three
// measures.
FontMetrics FontLibrary::LineMetrics(int pixelSize, bool bold) {
    FontFace face = bold ? FontFace::Bold : FontFace::Regular;
    for (FontFace f : {face, bold ? FontFace::Regular : FontFace::Bold, FontFace::Japanese})
        if (Available(f)) {
            face = f;
            break;
        }
    TTF_Font* font = Open(face, pixelSize, bold);
    if (!font) return {pixelSize, pixelSize, pixelSize};
    return {TTF_FontAscent(font), TTF_FontHeight(font), TTF_FontLineSkip(font)};
}

void FontLibrary::EndFrame() {
    // Checked here rather than in GetGlyph, so references to glyphs hold while a frame's text is
    // being built. Bitmaps are shared pointers and outlive the clearing wherever a copy is held.
    if (glyphBytes_ > kMaxGlyphBytes) {
        glyphs_.clear();
        glyphBytes_ = 0;
    }
}

}  // namespace vorna
