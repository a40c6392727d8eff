#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace vorna {
namespace fs = std::filesystem;
namespace {

struct FaceFile {
    const char* file;
    std::vector<const char*> folders;
};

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

constexpr std::size_t kMaxGlyphBytes = 32u << 20;
constexpr std::size_t kMaxOpenFonts = 48;

std::uint32_t FontKey(FontFace face, int size, bool bold) {
    return static_cast<std::uint32_t>(face) | (bold ? 4u : 0u) | static_cast<std::uint32_t>(size) << 3;
}

}  // namespace

std::optional<fs::path> FontLibrary::Locate(FontFace face) {
    const FaceFile& f = FileOf(face);
    std::error_code ec;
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
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
    for (auto& d : faces_)
        if (d.probe) TTF_CloseFont(d.probe);
    if (ttfReady_) TTF_Quit();
}

FontLibrary::FaceData& FontLibrary::Data(FontFace face) {
    FaceData& d = faces_[static_cast<int>(face)];
    if (d.probed || !ttfReady_) return d;
    d.probed = true;
    const auto file = Locate(face);
    if (!file) {
        Log::Warning(std::string("Font not found: ") + FileOf(face).file + " (set VORNA_FONT_DIR)");
        return d;
    }
    std::ifstream in(*file, std::ios::binary);
    d.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (d.bytes.empty()) {
        Log::Warning("Font could not be read: " + file->string());
        return d;
    }
    d.probe = TTF_OpenFontRW(SDL_RWFromConstMem(d.bytes.data(), static_cast<int>(d.bytes.size())), 1, 16);
    if (!d.probe) {
        Log::Warning("Font could not be opened: " + file->string() + " (" + TTF_GetError() + ")");
        d.bytes.clear();
    }
    return d;
}

bool FontLibrary::Available(FontFace face) { return Data(face).probe != nullptr; }

bool FontLibrary::AnyAvailable() {
    return Available(FontFace::Regular) || Available(FontFace::Bold) || Available(FontFace::Japanese);
}

bool FontLibrary::Provides(FontFace face, char32_t cp) {
    TTF_Font* probe = Data(face).probe;
    return probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(cp)) != 0;
}

FontFace FontLibrary::FaceFor(char32_t cp, bool bold) {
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
    const std::uint32_t key = FontKey(face, pixelSize, synthetic);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUse = frame_;
        return it->second.font;
    }
    FaceData& d = Data(face);
    if (!d.probe) return nullptr;
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(d.bytes.data(), static_cast<int>(d.bytes.size())), 1, pixelSize);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (synthetic) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = {font, frame_};
    return font;
}

const Glyph& FontLibrary::GetGlyph(FontFace face, int pixelSize, bool bold, char32_t cp) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const bool synthetic = bold && face == FontFace::Japanese;
    const std::uint64_t key = static_cast<std::uint64_t>(FontKey(face, pixelSize, synthetic)) << 21 |
                              (static_cast<std::uint64_t>(cp) & 0x1FFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[key];
    TTF_Font* font = Open(face, pixelSize, bold);
    if (!font) return g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    if (cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0xA0) return g;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!raw) return g;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return g;
    SDL_LockSurface(s);
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    auto alphaAt = [&](int x, int y) { return px[static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4 + 3]; };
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
        g.top = y0 - TTF_FontAscent(font);
        g.bitmap.width = x1 - x0 + 1;
        g.bitmap.height = y1 - y0 + 1;
        g.bitmap.alpha.resize(static_cast<std::size_t>(g.bitmap.width) * static_cast<std::size_t>(g.bitmap.height));
        for (int y = 0; y < g.bitmap.height; ++y)
            for (int x = 0; x < g.bitmap.width; ++x)
                g.bitmap.alpha[static_cast<std::size_t>(y * g.bitmap.width + x)] = alphaAt(x0 + x, y0 + y);
        glyphBytes_ += g.bitmap.alpha.size();
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

int FontLibrary::Kerning(FontFace face, int pixelSize, bool bold, char32_t left, char32_t right) {
    TTF_Font* font = Open(face, pixelSize, bold);
    return font ? TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(left), static_cast<Uint32>(right)) : 0;
}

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
    ++frame_;
    if (glyphBytes_ > kMaxGlyphBytes) {
        glyphs_.clear();
        glyphBytes_ = 0;
    }
    if (fonts_.size() > kMaxOpenFonts) {
        // Sizes from a scale animation are not needed once it settled.
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            if (it->second.lastUse + 2 < frame_) {
                TTF_CloseFont(it->second.font);
                it = fonts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace vorna
