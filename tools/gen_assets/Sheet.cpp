/*
 * Builds a contact sheet: pictures of three formats are decoded into one RGBA form, shrunk or
 * enlarged into the cells of a grid and written out as a single image. WriteSheet drives this,
 * picking a reader by file extension and handing each decoded picture to Place. Beside it stand
 * two parsers for numeric ids, one for lists typed as text and one for file names, both of which
 * return nothing when the text doesn't fit.
 */
#include "Sheet.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <webp/decode.h>

#include "Canvas.h"
#include "Output.h"

namespace gen {

namespace {

// Four bytes a pixel, row after row without padding, alpha not multiplied into the colours. The
// readers deliver this form and Place relies on it.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// The size test keeps the subtraction from going below zero. Case counts: "a.PNG" does not end
// with ".png".
bool EndsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

std::optional<Pixels> ReadPng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
    // Set between the two read steps: it makes libpng convert whatever the file holds, and
    // PNG_IMAGE_SIZE depends on it.
    img.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.w = static_cast<int>(img.width);
    p.h = static_cast<int>(img.height);
    p.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return p;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Free of C++ objects between setjmp and the last libjpeg call.
bool ReadJpegRows(FILE* f, int* w, int* h, std::vector<uint8_t>* rgb) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Makes a greyscale file come out as three bytes a pixel too, which the buffer size below
    // counts on. It must be set after the header is read and before decoding starts, and the
    // output size is known only after that start.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *w = static_cast<int>(cinfo.output_width);
    *h = static_cast<int>(cinfo.output_height);
    rgb->resize(static_cast<size_t>(*w) * static_cast<size_t>(*h) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb->data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(*w) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<Pixels> ReadJpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Pixels p;
    std::vector<uint8_t> rgb;
    bool ok = ReadJpegRows(f, &p.w, &p.h, &rgb);
    std::fclose(f);
    if (!ok) return std::nullopt;
    p.rgba.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
    for (size_t i = 0, n = static_cast<size_t>(p.w) * static_cast<size_t>(p.h); i < n; ++i) {
        p.rgba[i * 4] = rgb[i * 3];
        p.rgba[i * 4 + 1] = rgb[i * 3 + 1];
        p.rgba[i * 4 + 2] = rgb[i * 3 + 2];
        // JPEG has no transparency, so each pixel is made opaque.
        p.rgba[i * 4 + 3] = 255;
    }
    return p;
}

std::optional<Pixels> ReadWebp(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    Pixels p;
    // Sets the size and returns memory of the library's own, which is copied and then given back
    // with WebPFree. Empty or broken data yields null.
    uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &p.w, &p.h);
    if (!rgba) return std::nullopt;
    p.rgba.assign(rgba, rgba + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
    WebPFree(rgba);
    return p;
}

// Box-filtered copy of a picture into a cell, transparency over the sheet's grey.
void Place(Canvas& sheet, const Pixels& p, int x0, int y0, int cw, int ch) {
    float scale =
        std::min(static_cast<float>(cw) / static_cast<float>(p.w), static_cast<float>(ch) / static_cast<float>(p.h));
    // The smaller scale keeps the whole picture inside the cell. 400x200 in a cell of 200x150 has
    // scales 0.5 and 0.75, so it becomes 200x100 and sits 25 pixels down. Very thin pictures keep
    // at least one pixel.
    int tw = std::max(1, static_cast<int>(static_cast<float>(p.w) * scale));
    int th = std::max(1, static_cast<int>(static_cast<float>(p.h) * scale));
    int ox = x0 + (cw - tw) / 2, oy = y0 + (ch - th) / 2;
    // A layer as large as the sheet, so cell positions can be used on it unchanged; it is laid
    // over the sheet in one go at the end.
    Canvas tile(sheet.Width(), sheet.Height());
    for (int ty = 0; ty < th; ++ty) {
        // The source rows that fall on this target row. When enlarging, the range could be empty,
        // so it is widened to one: from 10 rows to 20, target row 0 would span 0 to 0 and takes
        // row 0.
        int sy0 = ty * p.h / th, sy1 = std::max(sy0 + 1, (ty + 1) * p.h / th);
        for (int tx = 0; tx < tw; ++tx) {
            int sx0 = tx * p.w / tw, sx1 = std::max(sx0 + 1, (tx + 1) * p.w / tw);
            float acc[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* s =
                        &p.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(p.w) + static_cast<size_t>(sx)) * 4];
                    float a = s[3] / 255.0f;
                    // Colours are weighted by alpha, so that the hidden colour of transparent
                    // pixels does not bleed into the edges.
                    for (int c = 0; c < 3; ++c) acc[c] += s[c] / 255.0f * a;
                    acc[3] += a;
                }
            }
            float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            if (acc[3] <= 0) continue;
            // Dividing by the alpha sum restores the plain colour, and dividing that sum by the
            // pixel count gives the coverage. One opaque red pixel and one clear one make full red
            // at alpha 0.5. Wholly clear boxes were skipped above, which also avoids a division by
            // zero.
            Color col{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n};
            tile.Fill(Path().Rect(static_cast<float>(ox + tx), static_cast<float>(oy + ty), 1, 1), col);
        }
    }
    sheet.Composite(tile);
}

}  // namespace

// Takes single ids and inclusive ranges: "3,7-9" gives 3, 7, 8 and 9. Duplicates merge in the set.
// An empty part, as in "1,,2", after a last comma or in an empty text, rejects the whole list, as
// does anything but digits, so spaces are not accepted.
std::optional<std::set<int>> ParseIdList(const std::string& text) {
    std::set<int> ids;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Searched from the second character, so a leading dash is no range separator; "-5" then
        // fails the digit test.
        size_t dash = part.find('-', 1);
        auto num = [](const std::string& s) -> std::optional<int> {
            // Seven digits at most keep stoi within an int, so it cannot throw.
            if (s.empty() || s.size() > 7 ||
                !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            return std::stoi(s);
        };
        auto a = num(dash == std::string::npos ? part : part.substr(0, dash));
        auto b = dash == std::string::npos ? a : num(part.substr(dash + 1));
        // Refuses reversed ranges such as "9-7", and ones so wide that a slip of the keyboard
        // would fill the set with numbers.
        if (!a || !b || *b < *a || *b - *a > 100000) return std::nullopt;
        for (int i = *a; i <= *b; ++i) ids.insert(i);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return ids;
}

// The name without its last extension must be all digits: "cars/0123.webp" gives 123, "12a.png"
// nothing.
std::optional<int> FileId(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.empty() || stem.size() > 7 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(stem);
}

bool WriteSheet(const std::string& out, const std::vector<std::string>& files, int columns, int thumbWidth) {
    std::vector<Pixels> pics;
    for (const auto& f : files) {
        std::optional<Pixels> p = EndsWith(f, ".png")    ? ReadPng(f)
                                  : EndsWith(f, ".jpg")  ? ReadJpeg(f)
                                  : EndsWith(f, ".webp") ? ReadWebp(f)
                                                         : std::nullopt;
        // A file that cannot be read, or has another extension, is left out and the following
        // pictures move up, so a cell's place need not match the position in the list.
        if (p) pics.push_back(std::move(*p));
    }
    if (pics.empty()) return false;
    int maxW = 1, maxH = 1;
    for (const auto& p : pics) maxW = std::max(maxW, p.w), maxH = std::max(maxH, p.h);
    // No more columns than pictures, and at least one, since the row count divides by it.
    columns = std::max(1, std::min(columns, static_cast<int>(pics.size())));
    // Rounds up: 7 pictures in 3 columns take (7 + 2) / 3 = 3 rows.
    int rows = (static_cast<int>(pics.size()) + columns - 1) / columns;
    // Cells share the proportions of the largest width and height found, which may come from
    // different pictures. With 400 and 300, a thumb width of 200 gives a height of 150.
    int cw = thumbWidth, ch = std::max(1, thumbWidth * maxH / maxW), gap = 6;
    // A gap before the first cell and after each one: 3 columns of 200 are 6 + 3 * 206 = 624
    // pixels wide.
    Canvas sheet(gap + columns * (cw + gap), gap + rows * (ch + gap), Hex(0x5A5F66));
    for (size_t i = 0; i < pics.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        Place(sheet, pics[i], gap + col * (cw + gap), gap + row * (ch + gap), cw, ch);
    }
    return EndsWith(out, ".jpg") ? WriteJpeg(out, sheet, 85) : WritePng(out, sheet, false, 6);
}

}  // namespace gen
