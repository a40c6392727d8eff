// Resources by path, found on a search path of folders: the user's own assets first (real
// photographs and logos replace the generated ones), then the game's data, then what the
// build generated. "images/level_1/17" finds images/level_1/17.png (or .jpg, .webp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Picture.h"

namespace vorna {

// A picture by resource path; sprites of one file share one picture.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string path, std::shared_ptr<const Picture> picture)
        : path_(std::move(path)), picture_(std::move(picture)) {}
    // A sprite made from pixels in memory (generated shapes, tests).
    static Sprite FromTexture(std::string name, std::shared_ptr<const Texture> texture);

    bool empty() const { return path_.empty(); }
    explicit operator bool() const { return !empty(); }
    const std::string& path() const { return path_; }
    // Null for an empty sprite; its size is 0 if the file cannot be read.
    const Picture* picture() const { return picture_.get(); }
    bool operator==(const Sprite& o) const { return path_ == o.path_; }
    // The nine-slice band this picture is drawn with unless an image says otherwise
    // (from assets/sprites.json; 0: stretched whole).
    float sliceBorder() const { return slice_; }
    void SetSliceBorder(float texels) { slice_ = texels; }

private:
    std::string path_;
    std::shared_ptr<const Picture> picture_;
    float slice_ = 0;
};

// A text resource (car tables, phrases).
struct TextAsset {
    std::string path;
    std::string text;
    bool loaded = false;
};

class Resources {
public:
    static void SetSearchPath(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& SearchPath();
    // The default order: user assets, the given data folder, the generated folder.
    static std::vector<std::filesystem::path> DefaultSearchPath(const std::filesystem::path& assets);

    // The file for a resource path with one of the given extensions, or none.
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       std::initializer_list<const char*> extensions);
    // Missing: an empty sprite, and one warning per path.
    static Sprite LoadSprite(std::string_view path);
    // Like LoadSprite, without the warning (callers with a fallback).
    static Sprite TryLoadSprite(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::filesystem::path> LocateAudio(std::string_view path);
    // Pictures of one file are one until no sprite holds it.
    static std::shared_ptr<const Picture> PictureOf(const std::filesystem::path& file);
    static std::shared_ptr<const Texture> Decode(const std::filesystem::path& file);
    // A PNG or JPEG from outside (a download), refused unless its header says it is at most
    // `maxSide` pixels each way and the pixels match; null when it is refused or unreadable.
    static std::shared_ptr<const Texture> DecodeDownloaded(std::string_view bytes, int maxSide);
    static void ClearCache();
};

}  // namespace vorna
