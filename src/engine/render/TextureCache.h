// Decoded sprites in the form the rasterizer samples: premultiplied (so bilinear
// filtering does not bleed the colour of transparent texels) with halved levels for
// pictures drawn much smaller than they are.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace vorna {

struct Texture;
class Picture;

class TextureCache {
public:
    // The level to sample for `minification` texels per target pixel; null for a picture
    // that cannot be read. Valid until the next EndFrame.
    const PixelImage* Get(const Picture& picture, float minification);
    // Drops what was not used for a while, or everything not used this frame once the
    // copies outgrow their budget (a quiz shows new photographs every question).
    void EndFrame();
    std::size_t size() const { return entries_.size(); }

    // The level for `minification` as Get chooses it, and the steps to make it.
    static int LevelFor(float minification);
    static std::unique_ptr<PixelImage> Premultiplied(const Texture& texture);
    static std::unique_ptr<PixelImage> Halved(const PixelImage& image);

private:
    struct Entry {
        std::vector<std::unique_ptr<PixelImage>> levels;
        std::uint64_t version = 0;
        std::uint64_t lastUse = 0;
    };
    static std::size_t Bytes(const Entry& e);
    std::unordered_map<std::uint64_t, Entry> entries_;  // by picture id
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace vorna
