// The size a PNG or JPEG file claims in its header, read without decoding it.
#pragma once

#include <optional>
#include <string_view>

namespace vorna {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// None for anything that is not a whole PNG or JPEG header.
std::optional<PictureSize> PictureSizeOf(std::string_view bytes);

}  // namespace vorna
