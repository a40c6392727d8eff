// A picture keeps its identity and size while its pixels are let go and decoded again.
#include "engine/assets/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/render/Renderer.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

// A null error pointer is passed to SavePng here, so a failed write shows only as a false result,
// and the test stops before it looks for a picture.
TEST(Picture, FromAFileLetsItsPixelsGoAndDecodesThemAgain) {
    Framebuffer art;
    art.Resize(5, 3);
    // The 60 bytes are all different, since 13 is odd and the products wrap at 256, so a swapped
    // channel or shifted row cannot go unnoticed. Alpha varies too, starting at 39.
    for (std::size_t i = 0; i < art.rgba.size(); ++i) art.rgba[i] = static_cast<std::uint8_t>(i * 13);
    const fs::path file = fs::path(::testing::TempDir()) / "vorna-picture.png";
    ASSERT_TRUE(Renderer::SavePng(art, file, nullptr));

    const auto picture = Resources::PictureOf(file);
    EXPECT_EQ(Resources::PictureOf(file), picture) << "one file, one picture";
    EXPECT_EQ(picture->width(), 5);
    EXPECT_EQ(picture->height(), 3);
    // Taken before the first Pixels() call, so the later comparison covers both decodes.
    const std::uint64_t id = picture->id(), version = picture->version();
    ASSERT_NE(picture->Pixels(), nullptr);
    EXPECT_EQ(picture->Pixels()->rgba, art.rgba);

    picture->Release();
    EXPECT_FALSE(picture->holdsPixels());
    EXPECT_EQ(picture->width(), 5) << "the size stays known";
    ASSERT_NE(picture->Pixels(), nullptr);
    EXPECT_EQ(picture->Pixels()->rgba, art.rgba);
    EXPECT_EQ(picture->id(), id);
    EXPECT_EQ(picture->version(), version) << "the same pixels, so nothing to upload again";

    const auto other = Resources::PictureOf(fs::path(::testing::TempDir()) / "vorna-no-such-picture.png");
    EXPECT_NE(other->id(), id);
    // A missing file still yields a picture object, with no size and null pixels.
    EXPECT_EQ(other->width(), 0);
    EXPECT_EQ(other->Pixels(), nullptr);
    fs::remove(file);
}

TEST(Picture, FromMemoryKeepsItsPixelsAndNoticesEdits) {
    auto pixels = std::make_shared<Texture>();
    pixels->width = pixels->height = 2;
    pixels->rgba.assign(16, 90);
    const Picture picture(pixels);
    const std::uint64_t version = picture.version();
    picture.Release();
    EXPECT_TRUE(picture.holdsPixels()) << "nothing could make them again";
    // The edit goes through the test's own pointer, and nothing tells the picture about it.
    pixels->rgba[4] = 7;
    EXPECT_NE(picture.version(), version);
}

}  // namespace
}  // namespace vorna
