/*
 * Packs glyph coverage into shared white textures and tells each text block where its glyphs lie
 * on them. Want looks up a block's glyphs in slots_ and queues the missing ones, Flush has AddPage
 * pack the queue, and Slots turns the block into a cached list of slot pointers. Those cached
 * lists stay usable only while generation_ is unchanged, so whatever erases slots or renumbers
 * pages must raise it. Pages and block records carry the frame of their last use, by which
 * EndFrame and Settle decide what goes.
 */
#include "engine/render/GlyphAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/TextRenderer.h"

namespace vorna {
namespace {

// More pages than this while the screen changes: the next new glyph packs the frame afresh.
constexpr std::size_t kMaxPages = 8;
// Shared by pages and block records: at frame 300, those last used before frame 180 go.
constexpr std::uint64_t kPageFrames = 120;
constexpr int kMaxSide = 4096;

// The glyph grown by `grow`, with one clear texel around the result.
AlphaImage SlotCoverage(const AlphaImage& glyph, int grow) {
    // Dilation spreads into `grow` of these texels and the last stays clear, so linear filtering
    // does not pick up a neighbour on the page. A 10 x 12 glyph with grow 2 has pad 3 and fills 16
    // x 18. AddPage and Settle work out the same size on their own, so all three must change
    // together.
    const int pad = grow + 1;
    AlphaImage out;
    out.width = glyph.width + 2 * pad;
    out.height = glyph.height + 2 * pad;
    out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < glyph.height; ++y)
        std::copy_n(glyph.alpha.data() + static_cast<std::ptrdiff_t>(y) * glyph.width, glyph.width,
                    out.alpha.data() + static_cast<std::ptrdiff_t>(y + pad) * out.width + pad);
    return grow > 0 ? DilateCoverage(out, grow) : out;
}

}  // namespace

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, int blendMode) : renderer_(renderer), blendMode_(blendMode) {}

SDL_Texture* GlyphAtlas::MakePage(int width, int height, const std::vector<std::uint8_t>& coverage) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    // White, premultiplied: every channel is the coverage.
    std::vector<std::uint32_t> texels(coverage.size());
    // Copies the byte into all four channels, whatever their order: 0x80 becomes 0x80808080.
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = coverage[i] * 0x01010101u;
    SDL_UpdateTexture(t, nullptr, texels.data(), width * 4);
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blendMode_));
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

GlyphAtlas::~GlyphAtlas() { Clear(); }

// The low 10 bits hold the outline width and the key sits above them: key 5 with grow 2 gives
// 5122. The key's top 10 bits are shifted out, so keys must differ in their low 54.
std::uint64_t GlyphAtlas::Id(std::uint64_t key, int grow) {
    return key << 10 | static_cast<std::uint64_t>(std::clamp(grow, 0, 1023));
}

std::uint64_t GlyphAtlas::BlockId(const TextBlock& b, int grow) { return Id(b.serial, grow); }

// blocks_ is kept, but its lists now point at erased slots; the new generation makes Slots rebuild
// them.
void GlyphAtlas::Clear() {
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
    pages_.clear();
    slots_.clear();
    bytes_ = 0;
    ++generation_;
}

void GlyphAtlas::BeginFrame(std::uint64_t frame) {
    frame_ = frame;
    wanted_.clear();
    pending_.clear();
    pendingIds_.clear();
}

void GlyphAtlas::Want(const TextBlock& block, int grow) {
    wanted_.push_back({&block, grow});
    Block& b = blocks_[BlockId(block, grow)];
    b.lastUse = frame_;
    // A complete list of this generation needs no glyph lookups, only its pages marked as used so
    // that they do not age out.
    if (b.generation == generation_ && b.complete) {
        for (std::size_t p : b.pages) pages_[p].lastUse = frame_;
        return;
    }
    for (const PlacedGlyph& g : block.glyphs) {
        const std::uint64_t id = Id(g.key, grow);
        if (auto it = slots_.find(id); it != slots_.end()) {
            pages_[it->second.pageIndex].lastUse = frame_;
        } else if (g.bitmap->width > 0 && pendingIds_.insert(id).second) {
            pending_.push_back({g.bitmap.get(), g.key, grow});
        }
    }
}

// Unlike pending_, this includes glyphs that already have a slot, each once per outline width, for
// packing after a Clear.
std::vector<GlyphAtlas::Glyph> GlyphAtlas::WantedGlyphs() const {
    std::vector<Glyph> all;
    std::unordered_set<std::uint64_t> seen;
    for (const auto& [block, grow] : wanted_)
        for (const PlacedGlyph& g : block->glyphs)
            if (g.bitmap->width > 0 && seen.insert(Id(g.key, grow)).second)
                all.push_back({g.bitmap.get(), g.key, grow});
    return all;
}

bool GlyphAtlas::Flush() {
    if (pending_.empty()) return true;
    std::vector<Glyph> glyphs = std::move(pending_);
    pending_.clear();
    pendingIds_.clear();
    if (pages_.size() >= kMaxPages) {
        // Many small pages from a changing screen: one page of what this frame shows.
        Clear();
        // The pending glyphs alone would not do: Clear also took the slots of glyphs this frame
        // had already found.
        glyphs = WantedGlyphs();
    }
    return AddPage(std::move(glyphs));
}

// The pointers survive later inserts, since an unordered_map does not move its elements when it
// grows. The list itself lives in the block's record, which EndFrame may erase.
const std::vector<const GlyphAtlas::Slot*>& GlyphAtlas::Slots(const TextBlock& block, int grow) {
    Block& b = blocks_[BlockId(block, grow)];
    if (b.generation == generation_ && b.complete) return b.slots;
    b.generation = generation_;
    b.complete = true;
    b.slots.clear();
    b.pages.clear();
    for (const PlacedGlyph& g : block.glyphs) {
        const auto it = slots_.find(Id(g.key, grow));
        const Slot* s = it == slots_.end() ? nullptr : &it->second;
        // An inked glyph without a slot leaves the list incomplete, so the next call looks again;
        // a blank one never gets a slot and does not count.
        if (!s && g.bitmap->width > 0) b.complete = false;
        if (s && std::find(b.pages.begin(), b.pages.end(), s->pageIndex) == b.pages.end())
            b.pages.push_back(s->pageIndex);
        // Nulls are pushed too: the caller pairs slot i with the block's glyph i.
        b.slots.push_back(s);
    }
    return b.slots;
}

bool GlyphAtlas::AddPage(std::vector<Glyph> glyphs) {
    struct Placed {
        Glyph glyph;
        int w, h, x = 0, y = 0;
    };
    std::vector<Placed> order;
    double area = 0;
    int widest = 0;
    for (const Glyph& g : glyphs) {
        const int pad = 2 * (g.grow + 1);
        Placed p{g, g.bitmap->width + pad, g.bitmap->height + pad};
        if (p.w > kMaxSide || p.h > kMaxSide) continue;  // larger than any size text is set at
        area += static_cast<double>(p.w) * p.h;
        widest = std::max(widest, p.w);
        order.push_back(p);
    }
    if (order.empty()) return true;
    // Tallest first onto shelves across a page about as wide as it is high.
    std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) { return a.h > b.h; });
    // A tenth is added for gaps on the shelves. An area of 10000 gives a side of 105, and the
    // width rounds up to 108, a multiple of 4. It is never below the widest glyph, so each fits on
    // an empty shelf.
    const int side = static_cast<int>(std::ceil(std::sqrt(area * 1.1)));
    const int width = std::min(kMaxSide, (std::max(widest, side) + 3) / 4 * 4);
    bool ok = true;
    for (std::size_t first = 0; first < order.size();) {
        int x = 0, y = 0, shelf = 0;
        std::size_t end = first;
        for (; end < order.size(); ++end) {
            Placed& p = order[end];
            if (x + p.w > width) {
                y += shelf;
                x = 0;
                shelf = 0;
            }
            // The rest goes to another page. The first glyph of a page always fits at 0, 0, so
            // `end` passes `first` and the outer loop moves on.
            if (y + p.h > kMaxSide) break;
            p.x = x;
            p.y = y;
            x += p.w;
            shelf = std::max(shelf, p.h);
        }
        // After a break the last shelf is already in y and `shelf` is 0, so nothing is counted
        // twice.
        const int height = y + shelf;
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        for (std::size_t i = first; i < end; ++i) {
            const Placed& p = order[i];
            const AlphaImage cov = SlotCoverage(*p.glyph.bitmap, p.glyph.grow);
            for (int row = 0; row < cov.height; ++row)
                std::copy_n(cov.alpha.data() + static_cast<std::ptrdiff_t>(row) * cov.width, cov.width,
                            coverage.data() + static_cast<std::ptrdiff_t>(p.y + row) * width + p.x);
        }
        SDL_Texture* t = MakePage(width, height, coverage);
        if (!t) {
            Log::Warning(std::string("GPU drawing: no glyph page: ") + SDL_GetError());
            ok = false;
            // These glyphs stay without slots, and the remaining ones still get their pages.
            first = end;
            continue;
        }
        const std::size_t index = pages_.size();
        const std::size_t bytes = coverage.size() * 4;
        pages_.push_back({t, bytes, frame_});
        bytes_ += bytes;
        const float fw = static_cast<float>(width), fh = static_cast<float>(height);
        for (std::size_t i = first; i < end; ++i) {
            const Placed& p = order[i];
            // The slot starts this far left of and above the glyph's own bitmap: -3 for grow 2.
            const int d = -(p.glyph.grow + 1);
            slots_[Id(p.glyph.key, p.glyph.grow)] = {t,
                                                     static_cast<float>(p.x) / fw,
                                                     static_cast<float>(p.y) / fh,
                                                     static_cast<float>(p.x + p.w) / fw,
                                                     static_cast<float>(p.y + p.h) / fh,
                                                     d,
                                                     d,
                                                     p.w,
                                                     p.h,
                                                     index};
        }
        first = end;
    }
    return ok;
}

void GlyphAtlas::DropPages(std::uint64_t olderThan) {
    // Old page index to new: with page 1 of three dropped it holds 0, SIZE_MAX, 1.
    std::vector<std::size_t> moved(pages_.size());
    std::vector<Page> kept;
    bool any = false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].lastUse < olderThan) {
            SDL_DestroyTexture(pages_[i].texture);
            bytes_ -= pages_[i].bytes;
            moved[i] = SIZE_MAX;
            any = true;
        } else {
            moved[i] = kept.size();
            kept.push_back(pages_[i]);
        }
    }
    if (!any) return;
    for (auto it = slots_.begin(); it != slots_.end();) {
        const std::size_t to = moved[it->second.pageIndex];
        if (to == SIZE_MAX) {
            it = slots_.erase(it);
        } else {
            it->second.pageIndex = to;
            ++it;
        }
    }
    pages_ = std::move(kept);
    // Block records hold page indices as well as slot pointers, and both may now be stale.
    ++generation_;
}

bool GlyphAtlas::Settle() {
    const std::size_t before = pages_.size();
    DropPages(frame_);
    const std::vector<Glyph> shown = WantedGlyphs();
    std::size_t used = 0;
    for (const Glyph& g : shown) {
        const auto w = static_cast<std::size_t>(g.bitmap->width + 2 * (g.grow + 1));
        const auto h = static_cast<std::size_t>(g.bitmap->height + 2 * (g.grow + 1));
        used += w * h * 4;
    }
    // Up to twice the texels needed is left alone: if the glyphs take 40000 bytes, a single page
    // of 80000 stays and a larger one is packed again.
    if (pages_.size() <= 1 && bytes_ <= 2 * used) return pages_.size() != before;
    // The bitmaps in `shown` belong to the text blocks, not the pages, so they outlive this.
    Clear();
    AddPage(shown);
    return true;
}

void GlyphAtlas::EndFrame() {
    // The frame numbers are unsigned: without the test, early frames would wrap to a huge limit
    // and drop every page. The block loop adds instead of subtracting for the same reason.
    if (frame_ >= kPageFrames) DropPages(frame_ - kPageFrames);
    for (auto it = blocks_.begin(); it != blocks_.end();)
        it = it->second.lastUse + kPageFrames < frame_ ? blocks_.erase(it) : std::next(it);
}

}  // namespace vorna
