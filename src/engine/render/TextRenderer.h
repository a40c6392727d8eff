// Text elements laid out into placed glyphs (and coverage bitmaps when asked), cached by
// text and style so a screen that does not change costs no font work per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/TextLayout.h"

namespace vorna {

// A glyph of a block: its bitmap's top-left in the block's bitmaps.
struct PlacedGlyph {
    int x = 0, y = 0;
    std::shared_ptr<const AlphaImage> bitmap;
    std::uint64_t key = 0;  // the font library's: equal keys, equal bitmaps
};

struct TextBlock {
    // Top-left of the bitmaps in the box, in pixels from the box's top-left corner.
    int x = 0, y = 0;
    int width = 0, height = 0;  // of the bitmaps; 0 when there is no ink
    int outlineWidth = 0;
    std::vector<PlacedGlyph> glyphs;
    int pixelSize = 0;
    int lines = 0;
    std::uint64_t serial = 0;  // unique per composed block, for caches of its pixels

    // The glyphs merged into one coverage bitmap, and that grown by `outlineWidth` (empty
    // without an outline). Made when first asked: the window draws glyphs from its atlas
    // and seldom needs them.
    const AlphaImage& Fill() const;
    const AlphaImage& Outline() const;
    std::size_t bitmapBytes() const { return fill_.alpha.size() + outline_.alpha.size(); }

private:
    mutable AlphaImage fill_, outline_;
    mutable bool filled_ = false, outlined_ = false;
};

// Grows coverage by a disc of radius r (the outline drawn under letters), in place of size:
// the source needs r clear pixels around its ink.
AlphaImage DilateCoverage(const AlphaImage& src, int r);

class TextRenderer {
public:
    explicit TextRenderer(FontLibrary& fonts) : fonts_(fonts) {}

    // `outlineWidth` in pixels (0: none). Valid until the next EndFrame.
    const TextBlock& Render(std::string_view text, const TextStyle& style, int outlineWidth);
    void EndFrame();
    std::size_t cached() const { return blocks_.size(); }

private:
    struct Entry {
        TextBlock block;
        std::uint64_t lastUse = 0;
    };
    TextBlock Compose(std::string_view text, const TextStyle& style, int outlineWidth);

    FontLibrary& fonts_;
    std::unordered_map<std::string, Entry> blocks_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace vorna
