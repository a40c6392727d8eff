// Draws the open scene's interface into a pixel buffer: the same code for the window and
// for headless screenshots. The 1080 x 1920 reference canvas is letter-boxed into the
// target size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vorna {

class World;

// RGBA8, rows top to bottom, not premultiplied.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    void Resize(int w, int h);
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    void Render(const World& world, Framebuffer& target);

    // Canvas units -> target pixels (y down), letter-boxed and centred.
    static Affine2 CanvasToPixels(int width, int height);
    static bool SavePng(const Framebuffer& fb, const std::filesystem::path& file, std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
