// Text elements as ready-made coverage bitmaps, cached by text and style so a screen
// that does not change costs no font work per frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/TextLayout.h"

namespace vorna {

struct TextBlock {
    // Top-left of the bitmaps in the box, in pixels from the box's top-left corner.
    int x = 0, y = 0;
    AlphaImage fill;
    AlphaImage outline;  // the fill grown by `outlineWidth`; empty without an outline
    int pixelSize = 0;
    int lines = 0;
    std::uint64_t serial = 0;  // unique per composed block, for caches of its pixels
};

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
