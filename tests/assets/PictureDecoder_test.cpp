// Pictures decode by what their bytes are, to the pixels the game has always drawn from
// them; anything damaged, cut short or claiming an enormous size is refused with a reason.
#include "engine/assets/PictureDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(VORNA_TEST_FIXTURES) / "pictures";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ULL;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ULL;
    return h;
}

using Rgba = std::array<int, 4>;

Rgba PixelAt(const Texture& tex, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) + static_cast<std::size_t>(x)) * 4;
    return {tex.rgba[i], tex.rgba[i + 1], tex.rgba[i + 2], tex.rgba[i + 3]};
}

// Every fixture is 16 x 8: red, half-transparent blue, green and a fully transparent block
// (grey.png is a ramp instead). The hashes are of the pixels the game's earlier decoder
// gave for the same files.
struct Pixels {
    std::uint64_t hash;
    Rgba topLeft, topRight, bottomLeft, bottomRight;  // at (0,0), (12,1), (3,6), (12,6)
};
struct Fixture {
    const char* file;
    PictureKind kind;
    Pixels pixels;
};
// What every lossless encoding of the four blocks decodes to.
constexpr Pixels kBlocks{0xcff2488e0e5744c3, {255, 0, 0, 255}, {0, 128, 255, 128}, {20, 200, 40, 255}, {0, 0, 0, 0}};
// clang-format off
const Fixture kFixtures[] = {
    {"rgba.png",         PictureKind::Png,  kBlocks},
    {"palette_trns.png", PictureKind::Png,  kBlocks},
    {"interlaced.png",   PictureKind::Png,  kBlocks},
    {"rgba16.png",       PictureKind::Png,  kBlocks},
    {"grey.png",         PictureKind::Png,
     {0x17bf1f5870ce1b03, {0, 0, 0, 255}, {193, 193, 193, 255}, {54, 54, 54, 255}, {198, 198, 198, 255}}},
    {"lossless.webp",    PictureKind::WebP, kBlocks},
    {"lossy.webp",       PictureKind::WebP,
     {0xabf93087db23af31, {255, 0, 3, 255}, {0, 128, 255, 128}, {21, 202, 40, 255}, {108, 102, 102, 0}}},
    // JPEGs have no alpha: the transparent corner was flattened onto white.
    {"baseline.jpg",     PictureKind::Jpeg,
     {0x4e592446adfd1f3c, {244, 5, 2, 255}, {118, 194, 255, 255}, {17, 203, 42, 255}, {255, 255, 251, 255}}},
    {"progressive.jpg",  PictureKind::Jpeg,
     {0xadc4e1f62c6dedc3, {254, 0, 0, 255}, {129, 188, 254, 255}, {22, 200, 40, 255}, {252, 255, 255, 255}}},
    {"grey.jpg",         PictureKind::Jpeg,
     {0x1683c9913a0105c3, {54, 54, 54, 255}, {182, 182, 182, 255}, {150, 150, 150, 255}, {255, 255, 255, 255}}},
};
// clang-format on

TEST(PictureDecoder, DecodesEachKindToTheSamePixelsAsBefore) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const std::string bytes = Read(kPictures / f.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(PictureKindOf(bytes), f.kind);
        std::string why;
        const auto tex = DecodePicture(bytes, &why);
        ASSERT_TRUE(tex) << why;
        ASSERT_EQ(tex->width, 16);
        ASSERT_EQ(tex->height, 8);
        ASSERT_EQ(tex->rgba.size(), 16u * 8u * 4u);
        EXPECT_EQ(PixelAt(*tex, 0, 0), f.pixels.topLeft);
        EXPECT_EQ(PixelAt(*tex, 12, 1), f.pixels.topRight);
        EXPECT_EQ(PixelAt(*tex, 3, 6), f.pixels.bottomLeft);
        EXPECT_EQ(PixelAt(*tex, 12, 6), f.pixels.bottomRight);
        EXPECT_EQ(Fnv1a(tex->rgba), f.pixels.hash);
    }
}

TEST(PictureDecoder, CmykJpegComesOutInItsColours) {
    // Printers' JPEGs store inverted inks; read as RGB they came out in false colours.
    std::string why;
    const auto tex = DecodePicture(Read(kPictures / "cmyk.jpg"), &why);
    ASSERT_TRUE(tex) << why;
    const struct {
        int x, y;
        Rgba near;
    } expected[] = {{0, 0, {255, 0, 0, 255}}, {3, 6, {20, 200, 40, 255}}, {12, 6, {255, 255, 255, 255}}};
    for (const auto& e : expected) {
        const Rgba got = PixelAt(*tex, e.x, e.y);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(got[c], e.near[c], 24) << e.x << "," << e.y << " channel " << c;
    }
}

TEST(PictureDecoder, RefusesWhatIsNoPicture) {
    using namespace std::string_view_literals;
    for (const std::string_view bytes :
         {""sv, "<html>hello</html>"sv, "RIFF\4\0\0\0WAVEfmt "sv, "\x89PNG"sv, "\xFF\xD8"sv}) {
        std::string why;
        EXPECT_FALSE(DecodePicture(bytes, &why)) << bytes;
        EXPECT_EQ(why, "not a PNG, JPEG or WebP picture");
    }
}

TEST(PictureDecoder, RefusesFilesCutShort) {
    for (const Fixture& f : kFixtures) {
        const std::string bytes = Read(kPictures / f.file);
        // In the header, in the middle, and in the last of the picture data.
        for (std::size_t keep : {std::size_t{16}, bytes.size() / 2, bytes.size() - 16}) {
            std::string why;
            EXPECT_FALSE(DecodePicture(bytes.substr(0, keep), &why)) << f.file << " cut to " << keep;
            EXPECT_FALSE(why.empty()) << f.file << " cut to " << keep;
        }
    }
}

TEST(PictureDecoder, SurvivesEveryDamagedByte) {
    // Damage anywhere either decodes to some picture of the file's size or is refused; the
    // sanitizer build checks that the refusals leave nothing behind.
    for (const Fixture& f : kFixtures) {
        const std::string bytes = Read(kPictures / f.file);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
            std::string why;
            if (const auto tex = DecodePicture(damaged, &why)) {
                EXPECT_EQ(tex->rgba.size(),
                          static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) * 4)
                    << f.file << " byte " << i;
            } else {
                EXPECT_FALSE(why.empty()) << f.file << " byte " << i;
            }
        }
    }
}

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBe(std::string& s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

// The fixture with its header claiming another size, still valid up to its pixels.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = Read(kPictures / "rgba.png");
    PutBe(png, 16, width, 4);
    PutBe(png, 20, height, 4);
    PutBe(png, 29, Crc32(std::string_view(png).substr(12, 17)), 4);  // over "IHDR" and its 13 bytes
    return png;
}

std::string JpegClaiming(std::uint32_t width, std::uint32_t height) {
    std::string jpeg = Read(kPictures / "baseline.jpg");
    const std::size_t frame = jpeg.find("\xFF\xC0");
    PutBe(jpeg, frame + 5, height, 2);
    PutBe(jpeg, frame + 7, width, 2);
    return jpeg;
}

TEST(PictureDecoder, RefusesHugeClaimsBeforeAllocating) {
    // Pixels for 60000 x 60000 would be 14 GB: refused by size, not by a failed allocation.
    for (const std::string& bytes : {PngClaiming(60000, 60000), JpegClaiming(60000, 60000), PngClaiming(16, 60000)}) {
        std::string why;
        EXPECT_FALSE(DecodePicture(bytes, &why));
        EXPECT_NE(why.find("larger than 8192 a side"), std::string::npos) << why;
    }
    // A caller's own limit counts for every kind.
    for (const Fixture& f : kFixtures) {
        std::string why;
        EXPECT_FALSE(DecodePicture(Read(kPictures / f.file), &why, 8)) << f.file;
        EXPECT_NE(why.find("16 x 8 pixels is larger than 8"), std::string::npos) << f.file << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(DecodePicture(PngClaiming(0, 8), &why));
    EXPECT_FALSE(why.empty());
}

TEST(PictureDecoder, FilesAreReadByTheirBytesNotTheirName) {
    const fs::path file = fs::path(::testing::TempDir()) / "vorna-webp-named.png";
    fs::copy_file(kPictures / "lossless.webp", file, fs::copy_options::overwrite_existing);
    const auto tex = Resources::Decode(file);
    ASSERT_TRUE(tex);
    EXPECT_EQ(PixelAt(*tex, 12, 1), (Rgba{0, 128, 255, 128}));
    fs::remove(file);
    Resources::ClearCache();
    EXPECT_FALSE(Resources::Decode(file)) << "a missing file";
    EXPECT_FALSE(Resources::Decode(kPictures / ".." / "pictures")) << "a folder";
}

TEST(PictureDecoder, DownloadsArePngOrJpegWithinTheirSize) {
    const struct {
        const char* what;
        std::string bytes;
        int maxSide;
        bool accepted;
    } cases[] = {
        {"png", Read(kPictures / "palette_trns.png"), 16, true},
        {"jpeg", Read(kPictures / "progressive.jpg"), 16, true},
        {"webp", Read(kPictures / "lossless.webp"), 16, false},
        {"wider than allowed", Read(kPictures / "rgba.png"), 15, false},
        {"png cut short", Read(kPictures / "rgba.png").substr(0, 60), 16, false},
        {"jpeg whose frame claims more rows than its data holds", JpegClaiming(16, 32), 32, false},
    };
    for (const auto& c : cases) {
        const auto tex = Resources::DecodeDownloaded(c.bytes, c.maxSide);
        ASSERT_EQ(tex != nullptr, c.accepted) << c.what;
        if (tex) {
            EXPECT_EQ(tex->rgba.size(), 16u * 8u * 4u) << c.what;
        }
    }
}

}  // namespace
}  // namespace vorna
