// Glyphs on shared textures for the GPU: each glyph (and each outline width of it) is held
// once however many blocks show it, instead of one texture per block. Pages are packed to
// fit what a frame needs; when a screen settles they are packed again from just what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/Rasterizer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vorna {

struct TextBlock;

class GlyphAtlas {
public:
    // Where a glyph lies: its slot's texels (the glyph grown by the outline width, with one
    // clear texel more around it) on a page, and the slot's top-left from the glyph's.
    struct Slot {
        SDL_Texture* page = nullptr;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int dx = 0, dy = 0, width = 0, height = 0;
        std::size_t pageIndex = 0;
    };

    GlyphAtlas(SDL_Renderer* renderer, int blendMode);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // A frame: BeginFrame, Want every block it draws (`grow`: the outline width, 0 for the
    // letters), Flush, then Slots for each. Blocks must stay alive until the frame's Flush.
    void BeginFrame(std::uint64_t frame);
    void Want(const TextBlock& block, int grow);
    // Puts what is missing on a new page (or packs everything wanted afresh when there are
    // many pages). False if a page could not be made.
    bool Flush();
    // One slot per glyph of the block, null where a glyph has none.
    const std::vector<const Slot*>& Slots(const TextBlock& block, int grow);

    // The frame wanted since BeginFrame is what the screen keeps showing: pages it does not
    // use go, and what is left is packed again onto one page when it is spread over several
    // or leaves most of its page empty. True if anything went.
    bool Settle();
    void EndFrame();  // pages unused for a while go
    void Clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t pages() const { return pages_.size(); }

private:
    struct Glyph {
        const AlphaImage* bitmap;
        std::uint64_t key;
        int grow;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    struct Block {
        std::uint64_t generation = ~std::uint64_t{0};
        bool complete = false;
        std::vector<const Slot*> slots;
        std::vector<std::size_t> pages;
        std::uint64_t lastUse = 0;
    };
    static std::uint64_t Id(std::uint64_t key, int grow);
    static std::uint64_t BlockId(const TextBlock& b, int grow);
    std::vector<Glyph> WantedGlyphs() const;
    bool AddPage(std::vector<Glyph> glyphs);
    void DropPages(std::uint64_t olderThan);

    SDL_Texture* MakePage(int width, int height, const std::vector<std::uint8_t>& coverage);

    SDL_Renderer* renderer_;
    int blendMode_;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    std::unordered_map<std::uint64_t, Block> blocks_;
    std::uint64_t generation_ = 0;  // changes when slots go
    std::uint64_t frame_ = 0;
    std::vector<std::pair<const TextBlock*, int>> wanted_;
    std::vector<Glyph> pending_;
    std::unordered_set<std::uint64_t> pendingIds_;
    std::size_t bytes_ = 0;
};

}  // namespace vorna
