/*
 * Composes text into blocks of placed glyphs and keeps them in a map keyed by the text and its
 * whole style. Render looks a block up, or has Compose lay it out and find its ink bounds, and
 * stamps it with the current frame. The merged bitmaps are built from the glyphs only when Fill or
 * Outline is first called. EndFrame must run once per frame: it moves the frame count that the
 * stamps are compared with and drops old blocks.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace vorna {
namespace {

constexpr std::uint64_t kKeepFrames = 180;
constexpr std::size_t kMaxBytes = 64u << 20;

// What a block holds of its own: its glyphs' bitmaps are shared with the font cache and
// other blocks, and counted once there.
std::size_t Bytes(const TextBlock& b) { return b.bitmapBytes() + b.glyphs.size() * sizeof(PlacedGlyph); }

// Every field that changes the layout or the bitmaps has to be in the key, or two styles would
// share one block. The fields follow the text as raw bytes of fixed length. Line spacing is kept
// to a thousandth: 1.2 becomes 1200.
std::string Key(std::string_view text, const TextStyle& st, int outline) {
    std::string k(text);
    const std::int32_t fields[] = {st.pixelSize,
                                   st.minPixelSize,
                                   st.bold ? 1 : 0,
                                   st.wrap ? 1 : 0,
                                   static_cast<std::int32_t>(std::lround(st.lineSpacing * 1000.f)),
                                   static_cast<std::int32_t>(st.align),
                                   st.boxWidth,
                                   st.boxHeight,
                                   outline};
    k.push_back('\0');
    k.append(reinterpret_cast<const char*>(fields), sizeof fields);
    return k;
}

}  // namespace

AlphaImage DilateCoverage(const AlphaImage& src, int r) {
    AlphaImage out;
    out.width = src.width;
    out.height = src.height;
    out.alpha.assign(src.alpha.size(), 0);
    // Half-width of the disc at each row offset. The added 0.25 rounds near misses up: for r = 3,
    // one row off centre gives 2.83 + 0.25, so 3, and the whole table is 0, 2, 3, 3, 3, 2, 0.
    std::vector<int> reach(static_cast<std::size_t>(2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        reach[static_cast<std::size_t>(dy + r)] =
            static_cast<int>(std::floor(std::sqrt(static_cast<float>(r * r - dy * dy)) + 0.25f));
    // Horizontal maxima for each reach first, then combine rows.
    std::vector<std::vector<std::uint8_t>> rowMax(static_cast<std::size_t>(r + 1));
    // Several disc rows share a width, so each width is worked out once for the whole image. Width
    // 0 is a plain copy.
    for (int w = 0; w <= r; ++w) {
        auto& m = rowMax[static_cast<std::size_t>(w)];
        m.assign(src.alpha.size(), 0);
        for (int y = 0; y < src.height; ++y) {
            const std::uint8_t* in = src.alpha.data() + static_cast<std::ptrdiff_t>(y) * src.width;
            std::uint8_t* o = m.data() + static_cast<std::ptrdiff_t>(y) * src.width;
            for (int x = 0; x < src.width; ++x) {
                std::uint8_t v = 0;
                for (int k = std::max(0, x - w); k <= std::min(src.width - 1, x + w); ++k) v = std::max(v, in[k]);
                o[x] = v;
            }
        }
    }
    for (int y = 0; y < src.height; ++y) {
        std::uint8_t* o = out.alpha.data() + static_cast<std::ptrdiff_t>(y) * src.width;
        for (int dy = -r; dy <= r; ++dy) {
            const int sy = y + dy;
            if (sy < 0 || sy >= src.height) continue;
            const auto& m = rowMax[static_cast<std::size_t>(reach[static_cast<std::size_t>(dy + r)])];
            const std::uint8_t* in = m.data() + static_cast<std::ptrdiff_t>(sy) * src.width;
            for (int x = 0; x < src.width; ++x) o[x] = std::max(o[x], in[x]);
        }
    }
    return out;
}

const AlphaImage& TextBlock::Fill() const {
    if (filled_) return fill_;
    // Set before the size check, so a block without ink is also settled after one call.
    filled_ = true;
    if (width <= 0 || height <= 0) return fill_;
    fill_.width = width;
    fill_.height = height;
    fill_.alpha.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const PlacedGlyph& g : glyphs) {
        const AlphaImage& b = *g.bitmap;
        for (int row = 0; row < b.height; ++row) {
            const std::uint8_t* in = b.alpha.data() + static_cast<std::ptrdiff_t>(row) * b.width;
            std::uint8_t* o = fill_.alpha.data() + static_cast<std::ptrdiff_t>(g.y + row) * width + g.x;
            // The maximum, not the sum, so that overlapping edges of neighbouring letters do not
            // grow darker.
            for (int col = 0; col < b.width; ++col) o[col] = std::max(o[col], in[col]);
        }
    }
    return fill_;
}

const AlphaImage& TextBlock::Outline() const {
    if (!outlined_) {
        outlined_ = true;
        // Fill's bitmap already has the clear border that the dilation needs, since Compose pads
        // by the outline width plus one.
        if (outlineWidth > 0 && width > 0) outline_ = DilateCoverage(Fill(), outlineWidth);
    }
    return outline_;
}

TextBlock TextRenderer::Compose(std::string_view text, const TextStyle& st, int outline) {
    // Shared by all renderers, so serials differ between them too. The first is 1, which leaves 0
    // for a block that was never composed.
    static std::atomic<std::uint64_t> serials{0};
    TextBlock block;
    block.serial = ++serials;
    const std::u32string chars = DecodeUtf8(text);
    const TextLayout layout = LayOutText(fonts_, chars, st);
    block.pixelSize = layout.pixelSize;
    block.lines = static_cast<int>(layout.lines.size());
    // Ink bounds first, so the bitmaps are no larger than the letters.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (const LaidLine& line : layout.lines)
        for (const LaidGlyph& lg : line.glyphs) {
            const Glyph& g = fonts_.GetGlyph(lg.face, layout.pixelSize, st.bold, lg.codepoint);
            // Spaces and other glyphs without ink must not stretch the bounds.
            if (g.bitmap->width == 0) continue;
            const int gx = line.x + lg.x + g.left, gy = line.baseline + g.top;
            x0 = std::min(x0, gx);
            y0 = std::min(y0, gy);
            x1 = std::max(x1, gx + g.bitmap->width);
            y1 = std::max(y1, gy + g.bitmap->height);
            block.glyphs.push_back({gx, gy, g.bitmap, g.key});
        }
    // No glyph had ink and the bounds kept their starting values. The block still reports its
    // pixel size and line count.
    if (x1 <= x0) {
        block.glyphs.clear();
        return block;
    }
    // One clear pixel around the ink keeps the filtered edge of the quad off the letters.
    const int pad = outline + 1;
    // Example: ink from 10 to 50 with outline 2 has pad 3, so x is 7, the width is 46, and a glyph
    // at 10 moves to 3 within the block.
    block.x = x0 - pad;
    block.y = y0 - pad;
    block.width = x1 - x0 + 2 * pad;
    block.height = y1 - y0 + 2 * pad;
    block.outlineWidth = outline;
    for (PlacedGlyph& g : block.glyphs) {
        g.x -= block.x;
        g.y -= block.y;
    }
    return block;
}

// Adding entries to an unordered_map does not move existing ones, so blocks returned earlier in
// the frame stay valid while more are rendered.
const TextBlock& TextRenderer::Render(std::string_view text, const TextStyle& style, int outlineWidth) {
    std::string key = Key(text, style, outlineWidth);
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        Entry e{Compose(text, style, outlineWidth), frame_};
        it = blocks_.emplace(std::move(key), std::move(e)).first;
    }
    it->second.lastUse = frame_;
    return it->second.block;
}

void TextRenderer::EndFrame() {
    ++frame_;
    std::size_t bytes = 0;
    // Counted afresh each frame, because Fill and Outline enlarge blocks after they were stored.
    for (const auto& [k, e] : blocks_) bytes += Bytes(e.block);
    bytes_ = bytes;
    // Old texts go after a while; everything not drawn this frame goes once memory is tight.
    const std::uint64_t keep = bytes_ > kMaxBytes ? 1 : kKeepFrames;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        // frame_ has already advanced, so a block drawn in the frame just ended differs by 1. A
        // keep of 1 therefore spares exactly those blocks.
        if (frame_ - it->second.lastUse > keep) {
            bytes_ -= Bytes(it->second.block);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
    fonts_.EndFrame();
}

}  // namespace vorna
