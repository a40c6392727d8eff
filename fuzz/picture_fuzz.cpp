// Any bytes as a picture file or a download: no crash; a picture has the pixels its size
// says and stays within the limit, a refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/PictureDecoder.h"
#include "engine/assets/PictureSize.h"
#include "engine/assets/Resources.h"

namespace {
// Small limits keep each input quick; the size checks are the same at any limit.
constexpr int kSide = 512;
constexpr int kDownloadSide = 64;

void CheckPixels(const vorna::Texture& tex, int side) {
    if (tex.width < 1 || tex.height < 1 || tex.width > side || tex.height > side) std::abort();
    if (tex.rgba.size() != static_cast<std::size_t>(tex.width) * static_cast<std::size_t>(tex.height) * 4) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const auto tex = vorna::DecodePicture(bytes, &why, kSide))
        CheckPixels(*tex, kSide);
    else if (why.empty())
        std::abort();
    if (const auto tex = vorna::Resources::DecodeDownloaded(bytes, kDownloadSide)) {
        CheckPixels(*tex, kDownloadSide);
        const auto claimed = vorna::PictureSizeOf(bytes);
        if (!claimed || claimed->width != tex->width || claimed->height != tex->height) std::abort();
        if (vorna::PictureKindOf(bytes) == vorna::PictureKind::WebP) std::abort();
    }
    return 0;
}
