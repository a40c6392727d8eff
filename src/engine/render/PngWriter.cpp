// Screenshots: the frame as an RGBA PNG, written next to the target and moved into place
// so a reader never sees half a file.
#include <png.h>

#include <system_error>

#include "engine/render/Renderer.h"

namespace vorna {

bool Renderer::SavePng(const Framebuffer& fb, const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Widening to size_t before multiplying keeps a large frame from overflowing int. A 2 by 2
    // frame needs 16 bytes; a longer buffer passes, and its extra bytes are not written.
    if (fb.width <= 0 || fb.height <= 0 ||
        fb.rgba.size() < static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height) * 4)
        return fail("empty frame");
    std::error_code ec;
    // A failure here is not reported at once: without the directory the write below fails and
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".part";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(fb.width);
    image.height = static_cast<png_uint_32>(fb.height);
    image.format = PNG_FORMAT_RGBA;
    // The stride is four bytes a pixel with no padding, rows top first. The zero leaves out
    // conversion to 8 bits, as the samples are bytes already.
    if (!png_image_write_to_file(&image, temp.c_str(), 0, fb.rgba.data(), fb.width * 4, nullptr)) {
        const std::string why = image.message[0] ? image.message : "cannot write";
        png_image_free(&image);
        std::filesystem::remove(temp, ec);
        return fail(file.string() + ": " + why);
    }
    // The rename comes after the whole file is written, and replaces an existing one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail(file.string() + ": " + ec.message());
    }
    return true;
}

}  // namespace vorna
