/*
 * Keeps each picture as a chain of premultiplied images, each half the size of the one before. Get
 * builds the first level when the picture is new or its version changed, then adds smaller levels
 * only as far as a caller asks for them. bytes_ follows every image added or dropped, and EndFrame
 * uses it to decide how long unused pictures may stay.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Resources.h"

namespace vorna {
namespace {

constexpr std::uint64_t kKeepFrames = 120;
constexpr std::size_t kBudget = 160u << 20;

}  // namespace

// Packs each pixel into 32 bits with red in the lowest byte and alpha in the highest. The texture
// must hold width * height * 4 bytes, which Get checks first.
std::unique_ptr<PixelImage> TextureCache::Premultiplied(const Texture& t) {
    auto img = std::make_unique<PixelImage>();
    img->width = t.width;
    img->height = t.height;
    const std::size_t n = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    img->pixels.resize(n);
    const std::uint8_t* p = t.rgba.data();
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        const std::uint32_t a = p[3];
        auto pm = [a](std::uint32_t c) {
            // Division by 255 with rounding, done in shifts. For c = 200 and a = 128, v is 25728
            // and the result is 100, as is 100.39 rounded.
            const std::uint32_t v = c * a + 128;
            return (v + (v >> 8)) >> 8;
        };
        img->pixels[i] =
            a == 255 ? (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | 0xFF000000u)
                     : (pm(p[0]) | pm(p[1]) << 8 | pm(p[2]) << 16 | a << 24);
    }
    return img;
}

// Box-filtered half size; an odd last row or column folds into its neighbour.
std::unique_ptr<PixelImage> TextureCache::Halved(const PixelImage& src) {
    auto img = std::make_unique<PixelImage>();
    img->width = std::max(1, src.width / 2);
    img->height = std::max(1, src.height / 2);
    img->pixels.resize(static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height));
    for (int y = 0; y < img->height; ++y) {
        // The clamp matters once a side is down to 1: both samples then take the same row, which
        // is averaged with itself.
        const int ya = std::min(2 * y, src.height - 1), yb = std::min(2 * y + 1, src.height - 1);
        const std::uint32_t* ra = src.pixels.data() + static_cast<std::ptrdiff_t>(ya) * src.width;
        const std::uint32_t* rb = src.pixels.data() + static_cast<std::ptrdiff_t>(yb) * src.width;
        std::uint32_t* out = img->pixels.data() + static_cast<std::ptrdiff_t>(y) * img->width;
        for (int x = 0; x < img->width; ++x) {
            const int xa = std::min(2 * x, src.width - 1), xb = std::min(2 * x + 1, src.width - 1);
            const std::uint32_t q[4] = {ra[xa], ra[xb], rb[xa], rb[xb]};
            // Two channels are summed per word in 16-bit lanes. Four bytes plus the rounding 2
            // reach at most 1022, so no lane spills into the next.
            std::uint32_t rbSum = 0x00020002u, gaSum = 0x00020002u;  // rounding
            for (std::uint32_t v : q) {
                rbSum += v & 0x00FF00FFu;
                gaSum += (v >> 8) & 0x00FF00FFu;
            }
            // The second sum needs >> 2 for the average and << 8 to return to its place, together
            // << 6.
            out[x] = ((rbSum >> 2) & 0x00FF00FFu) | ((gaSum << 6) & 0xFF00FF00u);
        }
    }
    return img;
}

// A minification of 3.9 gives level 1 and 4 gives level 2; anything below 2 uses the full picture.
int TextureCache::LevelFor(float minification) {
    // Sharp rather than soft: a level is only taken once it is at least twice too big.
    const int level = minification >= 2.f ? static_cast<int>(std::floor(std::log2(minification))) : 0;
    return std::min(level, 12);
}

const PixelImage* TextureCache::Get(const Picture& picture, float minification) {
    const std::uint64_t version = picture.version();
    auto found = entries_.find(picture.id());
    if (found == entries_.end() || found->second.levels.empty() || found->second.version != version) {
        // Only the premultiplied copies are kept: the decoded pixels may go.
        const std::shared_ptr<const Texture> pixels = picture.Pixels();
        // A picture that cannot be used returns before the map is touched, so no empty entry is
        // left behind.
        if (!pixels || pixels->width <= 0 || pixels->height <= 0 ||
            pixels->rgba.size() <
                static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height) * 4)
            return nullptr;
        Entry& fresh = entries_[picture.id()];
        // The old levels' bytes come off before they are cleared, or the total would drift. A new
        // entry takes off 0.
        bytes_ -= Bytes(fresh);
        fresh.levels.clear();
        fresh.levels.push_back(Premultiplied(*pixels));
        fresh.version = version;
        bytes_ += Bytes(fresh);
        found = entries_.find(picture.id());
    }
    Entry& e = found->second;
    e.lastUse = frame_;
    const int level = LevelFor(minification);
    while (static_cast<int>(e.levels.size()) <= level) {
        const PixelImage& last = *e.levels.back();
        // The chain ends at 1 x 1, so it can be shorter than the level asked for. An 8 x 4 picture
        // at minification 40 wants level 5 but has four images, and gets the last, index 3.
        if (last.width == 1 && last.height == 1) break;
        e.levels.push_back(Halved(last));
        bytes_ += e.levels.back()->pixels.size() * 4;
    }
    return e.levels[static_cast<std::size_t>(std::min(level, static_cast<int>(e.levels.size()) - 1))].get();
}

std::size_t TextureCache::Bytes(const Entry& e) {
    std::size_t n = 0;
    for (const auto& l : e.levels) n += l->pixels.size() * 4;
    return n;
}

void TextureCache::EndFrame() {
    // frame_ advances only after the loop, so a keep of 0 spares what was used in this frame. The
    // limit is fixed before the loop and holds even if the total drops below the budget on the
    // way.
    const std::uint64_t keep = bytes_ > kBudget ? 0 : kKeepFrames;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUse > keep) {
            bytes_ -= Bytes(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace vorna
