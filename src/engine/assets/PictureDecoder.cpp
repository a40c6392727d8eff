/*
 * Turns the bytes of a picture into RGBA8 pixels, choosing the library by the leading bytes.
 * Whichever decoder runs reads the header first, passes the claimed size through SizeRefusal, and
 * only then has Blank allocate the buffer the library fills. A failure ends as a null pointer with
 * its reason in *why: the PNG and WebP paths learn of it from return values, while libjpeg's
 * errors arrive by longjmp in ReadJpeg. Running out of memory for the pixels is turned into such a
 * failure too.
 */
#include "engine/assets/PictureDecoder.h"

#include <png.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdint>
#include <limits>
#include <new>

// jpeglib.h uses FILE and size_t without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace vorna {
namespace {

std::shared_ptr<Texture> Fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return nullptr;
}

// Empty when a picture of that size may be allocated.
std::string SizeRefusal(std::uint64_t width, std::uint64_t height, int maxSide) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1) return "a picture of " + size + " pixels has none";
    // A zero or negative limit becomes a side of 0, which turns away every picture instead of
    // wrapping to a huge unsigned number.
    const auto side = static_cast<std::uint64_t>(maxSide > 0 ? maxSide : 0);
    if (width > side || height > side)
        return "a picture of " + size + " pixels is larger than " + std::to_string(side) + " a side";
    // Asks whether width * height * 4 fits in size_t without computing the product, which could
    // itself wrap. Dividing by width is possible because zero was turned away above.
    if (height > std::numeric_limits<std::size_t>::max() / 4 / width) return "a picture of " + size + " is too large";
    return {};
}

// Expects a size that SizeRefusal let through, so that both sides fit an int and the byte count
// fits size_t. 3 x 2 gives 24 zeroed bytes, with no padding between rows.
std::shared_ptr<Texture> Blank(std::uint64_t width, std::uint64_t height) {
    auto tex = std::make_shared<Texture>();
    tex->width = static_cast<int>(width);
    tex->height = static_cast<int>(height);
    tex->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return tex;
}

std::shared_ptr<Texture> DecodePng(std::string_view bytes, std::string* why, int maxSide) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return Fail(why, std::string("PNG: ") + image.message);
    if (std::string refusal = SizeRefusal(image.width, image.height, maxSide); !refusal.empty()) {
        png_image_free(&image);
        return Fail(why, refusal);
    }
    // Set after the header is read, since that call fills in the file's own format. From here
    // libpng converts whatever the file holds to four bytes a pixel, as Blank's buffer expects.
    image.format = PNG_FORMAT_RGBA;
    // Without this, 16-bit files with no gamma chunk are taken as linear and come out brighter.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    auto tex = Blank(image.width, image.height);
    // The row stride of 0 asks for tightly packed rows, the way Blank lays them out.
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return Fail(why, std::string("PNG: ") + image.message);
    }
    return tex;
}

std::shared_ptr<Texture> DecodeWebP(std::string_view bytes, std::string* why, int maxSide) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int width = 0, height = 0;
    if (!WebPGetInfo(data, bytes.size(), &width, &height)) return Fail(why, "WebP: the header is damaged");
    if (std::string refusal =
            SizeRefusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), maxSide);
        !refusal.empty())
        return Fail(why, refusal);
    auto tex = Blank(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    // The buffer's size goes along so the library can refuse to write past it; the last argument
    // is the bytes per row, 400 for a width of 100.
    if (!WebPDecodeRGBAInto(data, bytes.size(), tex->rgba.data(), tex->rgba.size(), width * 4))
        return Fail(why, "WebP: the picture is damaged, cut short or animated");
    return tex;
}

// libjpeg reports errors by calling back; the default handler ends the process, so ours
// jumps back into ReadJpeg instead.
struct JpegErrors {
    // Must stay the first member: libjpeg holds only a pointer to pub, and JpegError casts that
    // pointer back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return. The text is formatted before the jump, while the
// error's code and parameters are still in place.
[[noreturn]] void JpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
    // Data that ends early (the file, or a segment before its marker) is padded with grey
    // and only warned about: refused here, since a half-grey picture is a broken one. Other
    // warnings (stray bytes between segments) are harmless.
    const int code = info->err->msg_code;
    // Negative levels are warnings, the others trace messages. These two warnings take the same
    // way out as an error, so their text also lands in errors.message.
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) JpegError(info);
}

void JpegQuiet(j_common_ptr) {}

// Lives outside ReadJpeg, so nothing the jump returns to is an automatic object changed after setjmp.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegErrors errors;
    std::string_view bytes;
    int maxSide;
    std::string refusal;
    std::shared_ptr<Texture> tex;
};

// Works in place, four bytes to four bytes. Each colour is its uninverted ink share times that of
// black, and the + 127 rounds: 200 with k 128 gives (25600 + 127) / 255 = 100. The black byte is
// read into k before it is overwritten with opaque alpha.
void CmykToRgba(Texture& tex, bool adobe) {
    for (std::size_t i = 0; i + 3 < tex.rgba.size(); i += 4) {
        std::uint8_t* p = tex.rgba.data() + i;
        // Adobe's files store the inks inverted, which is what most CMYK JPEGs are.
        const unsigned k = adobe ? p[3] : 255u - p[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = adobe ? p[c] : 255u - p[c];
            p[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
        p[3] = 255;
    }
}

// False with errors.message or refusal set.
bool ReadJpeg(JpegJob& job) {
    jpeg_decompress_struct& info = job.info;
    // The error manager goes in before anything else, because jpeg_create_decompress can already
    // report an error through it.
    info.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = JpegError;
    job.errors.pub.emit_message = JpegMessage;
    job.errors.pub.output_message = JpegQuiet;
    job.errors.message[0] = '\0';
    // Every libjpeg error from here on lands in this branch. The job was zeroed when it was made,
    // so destroying info works even if its creation failed halfway.
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(job.bytes.data()),
                 static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&info, TRUE);
    job.refusal = SizeRefusal(info.image_width, info.image_height, job.maxSide);
    if (!job.refusal.empty()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The output layout has to be chosen between reading the header and starting. libjpeg turns
    // YCCK into CMYK but not into RGB, so both ink layouts come out as CMYK and are converted at
    // the end.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        job.refusal = "JPEG: unexpected colour layout";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Caught here and not left to DecodePicture, because libjpeg's own memory has to be released
    // first.
    try {
        job.tex = Blank(info.output_width, info.output_height);
    } catch (const std::bad_alloc&) {
        job.refusal = "not enough memory for its pixels";
        jpeg_destroy_decompress(&info);
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = job.tex->rgba.data() + static_cast<std::size_t>(info.output_scanline) * stride;
        // Leaving early does not pass off a partial picture as whole: jpeg_finish_decompress
        // raises an error when rows are still missing.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&info);
    if (cmyk) CmykToRgba(*job.tex, info.saw_Adobe_marker);
    jpeg_destroy_decompress(&info);
    return true;
}

std::shared_ptr<Texture> DecodeJpeg(std::string_view bytes, std::string* why, int maxSide) {
    // On the heap, so the job outlives the jump and is freed with any half-filled texture when
    // ReadJpeg returns false.
    auto job = std::make_unique<JpegJob>();
    job->bytes = bytes;
    job->maxSide = maxSide;
    if (!ReadJpeg(*job))
        return Fail(why, job->refusal.empty() ? std::string("JPEG: ") + job->errors.message : job->refusal);
    return std::move(job->tex);
}

}  // namespace

PictureKind PictureKindOf(std::string_view bytes) {
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return PictureKind::Jpeg;
    // The size is checked first because substr(8, 4) throws on fewer than 8 bytes. Bytes 4 to 7
    // hold the RIFF length and are not compared.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return PictureKind::WebP;
    return PictureKind::Unknown;
}

std::shared_ptr<Texture> DecodePicture(std::string_view bytes, std::string* why, int maxSide) {
    try {
        switch (PictureKindOf(bytes)) {
            case PictureKind::Png:
                return DecodePng(bytes, why, maxSide);
            case PictureKind::Jpeg:
                return DecodeJpeg(bytes, why, maxSide);
            case PictureKind::WebP:
                return DecodeWebP(bytes, why, maxSide);
            case PictureKind::Unknown:
                break;
        }
        return Fail(why, "not a PNG, JPEG or WebP picture");
    } catch (const std::bad_alloc&) {
        return Fail(why, "not enough memory for its pixels");
    }
}

}  // namespace vorna
