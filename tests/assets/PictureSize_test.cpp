// The size a downloaded picture claims is read from its header alone, and anything that is
// not a whole PNG or JPEG header has no size.
#include "engine/assets/PictureSize.h"

#include <gtest/gtest.h>

#include <string>

namespace vorna {
namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

const std::string kPngStart = Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
// A JFIF segment, then a progressive frame of 400 x 300.
const std::string kJpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0,    16,   'J',  'F', 'I', 'F', 0,    1,    1,    0,    0, 1,
                                 0,    1,    0,    0,    0xFF, 0xFF, 0xC2, 0,   17,  8,   0x01, 0x2C, 0x01, 0x90, 3});

TEST(PictureSize, ReadsHeadersAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;  // 0: no size
    } cases[] = {
        {"png", kPngStart + Bytes({0, 0, 0x02, 0x80, 0, 0, 0x01, 0xE0}), 640, 480},
        {"png cut in its header", kPngStart + Bytes({0, 0, 0x02}), 0, 0},
        {"png wider than an int", kPngStart + Bytes({0x80, 0, 0, 0, 0, 0, 0, 1}), 0, 0},
        {"png whose first chunk is not the header", kPngStart.substr(0, 12) + "IDAT" + std::string(8, '\1'), 0, 0},
        {"jpeg after a segment and a fill byte", kJpeg, 400, 300},
        {"jpeg cut before its frame", kJpeg.substr(0, 24), 0, 0},
        {"jpeg whose image data comes before any frame", Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), 0, 0},
        {"jpeg with a segment length below its own", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0, 0}), 0, 0},
        {"jpeg whose huffman table is not a frame", Bytes({0xFF, 0xD8, 0xFF, 0xC4, 0, 7, 8, 0, 9, 0, 9}), 0, 0},
        {"text", "<html>hello</html>", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = PictureSizeOf(c.bytes);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.what;
            continue;
        }
        ASSERT_TRUE(size) << c.what;
        EXPECT_EQ(size->width, c.width) << c.what;
        EXPECT_EQ(size->height, c.height) << c.what;
    }
}

}  // namespace
}  // namespace vorna
