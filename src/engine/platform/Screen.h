// The size of the screen the game is shown on, in pixels. The window sets it every frame; a
// headless run keeps the reference portrait size unless a test sets another shape.
#pragma once

namespace vorna {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Width over height; a portrait phone is below 1.
    static float aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    static void Set(int width, int height) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
        }
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
};

}  // namespace vorna
