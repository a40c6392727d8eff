/*
 * Turns finished canvases and sample buffers into files on disk. The public writers first make
 * sure the parent folder exists, then reduce their input to plain bytes, encode those and report
 * success only if closing the file worked too. PNG and JPEG stream row by row into the open file
 * through a helper each, while WebP and WAV are complete in memory before their file is opened.
 * Encoding and file errors come back as false, and the caller decides what to do about them.
 */
#include "Output.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <webp/encode.h>

namespace gen {

namespace {

// Kept free of C++ objects: libpng reports errors by longjmp.
bool WriteRows(FILE* f, int w, int h, const uint8_t* data, bool alpha, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors in the calls below land here a second time with a nonzero value, so it must be set
    // before the first of them. The file stays open: closing it is the caller's job on both paths.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, level);
    // One filter instead of the adaptive search: as small on these smooth pictures, and
    // a third faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: a picture 10 pixels wide takes 40 bytes a row with alpha,
    // 30 without. This has to match the layout ToBytes was asked for.
    size_t stride = static_cast<size_t>(w) * (alpha ? 4u : 3u);
    for (int y = 0; y < h; ++y) {
        png_write_row(png, data + stride * static_cast<size_t>(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The manager must stay the first member: libjpeg only hands back a pointer to it, and error_exit
// casts that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Kept free of C++ objects as well: libjpeg's errors come back by longjmp too.
bool WriteJpegRows(FILE* f, int w, int h, const uint8_t* rgb, int quality) {
    // Zeroed, so that the destroy call in the error branch also works when creating the compressor
    // is what failed.
    jpeg_compress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    // The library's own error_exit ends the process; this one returns control to the setjmp below,
    // so one bad picture only makes its write fail.
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so it comes after the input fields, and it resets the other settings,
    // so quality and coding come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;  // a few percent smaller, and still the same bytes every run
    // No JFIF comment or EXIF block: nothing but pixels goes into a quiz picture.
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = static_cast<size_t>(w) * 3u;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, though compressing only reads the row. Each write
        // advances next_scanline, which moves the pointer on and ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Low byte first, as WAV wants it whatever the machine's own byte order: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

// A bare file name has no parent and needs no folder. Folders that already exist are no error.
bool MakeParents(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool WritePng(const std::string& path, const Canvas& canvas, bool withAlpha, int level) {
    if (!MakeParents(path)) return false;
    std::vector<uint8_t> bytes = canvas.ToBytes(withAlpha);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = WriteRows(f, canvas.Width(), canvas.Height(), bytes.data(), withAlpha, level);
    // fclose comes first in the expression so that it runs even after a failed encode. Its result
    // counts because buffered bytes may only reach the disk here, where a full disk shows.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality) {
    if (!MakeParents(path)) return false;
    std::vector<uint8_t> bytes = canvas.ToBytes(false);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = WriteJpegRows(f, canvas.Width(), canvas.Height(), bytes.data(), quality);
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool WriteWebp(const std::string& path, const Canvas& canvas, float quality) {
    if (!MakeParents(path)) return false;
    std::vector<uint8_t> rgb = canvas.ToBytes(false);
    WebPConfig config;
    // Fills in the defaults and checks the library version, so the fields below must be set after
    // it.
    if (!WebPConfigInit(&config)) return false;
    config.quality = quality;
    config.method = 0;        // the fastest: the files are a little larger, the build much shorter
    config.thread_level = 0;  // one thread per picture: the job pool runs the pictures side by side
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) return false;
    pic.width = canvas.Width();
    pic.height = canvas.Height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    // The encoder runs only if the import worked. The stride is three bytes a pixel, as
    // ToBytes(false) leaves no alpha.
    bool ok = WebPPictureImportRGB(&pic, rgb.data(), canvas.Width() * 3) && WebPEncode(&config, &pic);
    WebPPictureFree(&pic);
    // The file is opened only after a successful encode, so a picture that fails to encode leaves
    // an existing file as it was. The writer's memory is still needed here and is cleared
    // afterwards.
    if (ok) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ok = f && std::fwrite(writer.mem, 1, writer.size, f) == writer.size;
        if (f) ok = (std::fclose(f) == 0) && ok;
    }
    WebPMemoryWriterClear(&writer);
    return ok;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
    if (!MakeParents(path)) return false;
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size of all that follows this field: the 44 header bytes less the first 8, plus the
    // samples. 100 samples give 36 + 200 = 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then below bytes per sample frame and bits per sample: at 44100 Hz, 88200,
    // 2 and 16.
    Put32(out, static_cast<uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamped before scaling, as a value beyond full scale would not fit 16 bits and would
        // wrap to the other sign. 1.5 becomes 32767 and -1.0 becomes -32767.
        float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        Put16(out, static_cast<uint16_t>(v));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace gen
