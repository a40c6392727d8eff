/*
 * Gives out the size, opacity and pixels of an image that is either decoded from a file when first
 * needed or handed over in memory. The getters take the mutex and then call Load, which remembers
 * both the size and a failure. Released pixels are decoded again on the next request for them.
 */
#include "engine/assets/Picture.h"

#include <atomic>
#include <cstring>

#include "engine/assets/Resources.h"

namespace vorna {
namespace {

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Sampled, not hashed whole: cheap enough to take every frame.
std::uint64_t Fingerprint(const Texture& t) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(t.width) << 32 | static_cast<std::uint32_t>(t.height));
    const std::size_t n = t.rgba.size() / 4;
    if (n == 0) return h;
    for (std::size_t i = 0; i < 32; ++i) {
        std::uint32_t px;
        // Spreads 32 samples evenly from the first pixel to the last: with 100 pixels, i = 1 reads
        // pixel 3 and i = 31 reads pixel 99. A change that falls between samples goes unnoticed.
        std::memcpy(&px, t.rgba.data() + (i * (n - 1) / 31) * 4, 4);
        mix(px);
    }
    return h;
}

}  // namespace

Picture::Picture(std::filesystem::path file) : id_(NextId()), file_(std::move(file)) {}

Picture::Picture(std::shared_ptr<const Texture> pixels) : id_(NextId()), pixels_(std::move(pixels)) {
    sized_ = true;
    unreadable_ = !pixels_;
    if (pixels_) {
        width_ = pixels_->width;
        height_ = pixels_->height;
    }
}

// The caller must hold mutex_, since this writes the cached fields without locking.
void Picture::Load() const {
    if (pixels_ || unreadable_ || file_.empty()) return;
    pixels_ = Resources::Decode(file_);
    // A file that fails once is not read again every frame.
    unreadable_ = !pixels_;
    // Size and opacity survive a release, so a second decode skips the scan of alpha bytes.
    if (!sized_ && pixels_) {
        width_ = pixels_->width;
        height_ = pixels_->height;
        opaque_ = !pixels_->rgba.empty();
        for (std::size_t i = 3; i < pixels_->rgba.size() && opaque_; i += 4) opaque_ = pixels_->rgba[i] == 255;
    }
    sized_ = true;
}

std::uint64_t Picture::version() const {
    // A file's picture keeps one version for life, which needs neither the lock nor a decode.
    if (!file_.empty()) return id_;
    std::lock_guard lock(mutex_);
    return pixels_ ? Fingerprint(*pixels_) ^ id_ : id_;
}

int Picture::width() const {
    std::lock_guard lock(mutex_);
    if (!sized_) Load();
    return width_;
}

int Picture::height() const {
    std::lock_guard lock(mutex_);
    if (!sized_) Load();
    return height_;
}

bool Picture::opaque() const {
    std::lock_guard lock(mutex_);
    if (!sized_) Load();
    return opaque_;
}

std::shared_ptr<const Texture> Picture::Pixels() const {
    std::lock_guard lock(mutex_);
    Load();
    return pixels_;
}

void Picture::Release() const {
    std::lock_guard lock(mutex_);
    // Pixels given in memory have no file to come back from, so they are kept.
    if (!file_.empty()) pixels_.reset();
}

bool Picture::holdsPixels() const {
    std::lock_guard lock(mutex_);
    return pixels_ != nullptr;
}

}  // namespace vorna
