// A picture's identity, kept while its decoded pixels come and go: the window lets the
// pixels go once they are on the GPU, and whatever needs them again (the reference
// renderer, a screenshot) has them decoded again from the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace vorna {

// Decoded pixels, RGBA8, rows top to bottom.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Picture {
public:
    // Decoded from the file on first use.
    explicit Picture(std::filesystem::path file);
    // Pixels in memory are kept: nothing could make them again.
    explicit Picture(std::shared_ptr<const Texture> pixels);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Never reused in a run, so a cache keyed by it cannot mistake a new picture for a gone one.
    std::uint64_t id() const { return id_; }
    // Changes when the pixels do: pixels in memory may be edited in place.
    std::uint64_t version() const;
    // Known from the first decode on; 0 when the file cannot be read.
    int width() const;
    int height() const;
    // Every pixel fully opaque (a file's picture, known from the first decode on): as a
    // mask's shape it is just its rectangle.
    bool opaque() const;
    // Decoded again if they were let go; null if the file cannot be read.
    std::shared_ptr<const Texture> Pixels() const;
    // Lets the pixels go when they can be decoded again (a caller still holding them keeps its copy).
    void Release() const;
    bool holdsPixels() const;

private:
    void Load() const;  // with mutex_ held

    std::uint64_t id_;
    std::filesystem::path file_;  // empty: pixels from memory
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Texture> pixels_;
    mutable int width_ = 0, height_ = 0;
    mutable bool sized_ = false, unreadable_ = false, opaque_ = false;
};

}  // namespace vorna
