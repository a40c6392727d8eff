// Draws a frame's draw list through an SDL renderer (OpenGL, OpenGL ES): pictures uploaded
// once and kept as textures (their decoded pixels let go), letters from shared glyph pages,
// shapes as triangles, masks as layers multiplied by their shape. The window draws with it;
// the reference renderer is what it must look like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace vorna {

struct DrawList;

class GpuRenderer {
public:
    // Null, with the reason, when the renderer lacks something drawing needs
    // (premultiplied blending, render targets, geometry).
    static std::unique_ptr<GpuRenderer> Create(SDL_Renderer* renderer, std::string* why);
    ~GpuRenderer();

    // Draws into the window (or into `target`, a render-target texture of the list's
    // size); the caller presents.
    void Submit(const DrawList& list, SDL_Texture* target = nullptr);
    // The screen shows `list` unchanged (its pictures still alive): the decoded pixels of
    // what is uploaded can go. True if any went since the screen last settled.
    bool Settled(const DrawList& list);
    // The device lost its textures (or their contents): upload again as needed.
    void DropTextures();
    std::size_t textureBytes() const;

private:
    struct Impl;
    explicit GpuRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
