// The reference renderer: draws a frame's draw list into a pixel buffer on the CPU. It
// makes every headless screenshot and is what the window's GPU drawing is checked
// against. The 1080 x 1920 reference canvas is letter-boxed into the target size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vorna {

class World;
struct DrawList;
class DrawListBuilder;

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
    // Builds the world's draw list at the target's size and draws it.
    void Render(const World& world, Framebuffer& target);
    // Draws a list built for the target's size.
    void Submit(const DrawList& list, Framebuffer& target);
    DrawListBuilder& builder();

    // Canvas units -> target pixels (y down), letter-boxed and centred.
    static Affine2 CanvasToPixels(int width, int height);
    static bool SavePng(const Framebuffer& fb, const std::filesystem::path& file, std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
