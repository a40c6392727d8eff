#include "engine/render/GpuRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/QuadMesh.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"

namespace vorna {
namespace {

constexpr std::uint64_t kKeepFrames = 120;
// A picture's decoded pixels go once it has needed no new level for this long (or the
// screen settles): a zoom would otherwise decode it again for every level it passes.
constexpr std::uint64_t kPixelFrames = 60;
constexpr std::size_t kBudget = 160u << 20;

// Everything is premultiplied, as in the reference renderer.
SDL_BlendMode Premultiplied() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// The destination times the source's alpha: a layer cut down to a mask's coverage.
SDL_BlendMode MultiplyByAlpha() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}; }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

PixelRect Bounds(const Quad& q) {
    const Vec2 size = q.rect.Size();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float s : {0.f, 1.f})
        for (float t : {0.f, 1.f}) {
            const Vec2 p = q.toPixels.Apply({q.rect.min.x + s * size.x, q.rect.min.y + t * size.y});
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    if (!(maxX >= minX) || !(maxY >= minY)) return {};
    auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))) - 1; };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))) + 1; };
    return {lo(minX), lo(minY), hi(maxX), hi(maxY)};
}

}  // namespace

struct GpuRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_BlendMode premultiplied{}, multiply{};

    struct Cached {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    struct PictureKey {
        std::uint64_t id, version;
        int level;
        bool operator<(const PictureKey& o) const {
            return std::tie(id, version, level) < std::tie(o.id, o.version, o.level);
        }
    };
    std::map<PictureKey, Cached> pictures;
    std::unordered_map<std::uint64_t, std::uint64_t> holding;  // picture id -> frame of its last upload
    std::unordered_map<std::uint64_t, Cached> texts;           // by block serial * 2 + outline
    std::size_t bytes = 0;
    std::uint64_t frame = 0;

    // A mask level: what its subtree drew, and its shape's coverage, over `box`.
    struct Layer {
        SDL_Texture* content = nullptr;
        SDL_Texture* coverage = nullptr;
        int width = 0, height = 0;
    };
    std::vector<Layer> layers;  // one pair per nesting depth, reused
    struct Open {
        PixelRect box;
    };
    std::vector<Open> open;
    PixelRect canvas;

    Mesh mesh;
    std::vector<SDL_Vertex> vertices;

    // A clip change splits SDL's batch of geometry, so it is only set when it changes.
    enum class ClipState { Unknown, None, Rect } clipState = ClipState::Unknown;
    PixelRect clipRect;
    void SetClip(const PixelRect* r) {
        if (!r) {
            if (clipState == ClipState::None) return;
            SDL_RenderSetClipRect(renderer, nullptr);
            clipState = ClipState::None;
            return;
        }
        if (clipState == ClipState::Rect && clipRect == *r) return;
        const SDL_Rect rect = ToSdl(*r);
        SDL_RenderSetClipRect(renderer, &rect);
        clipState = ClipState::Rect;
        clipRect = *r;
    }
    void SetTarget(SDL_Texture* t) {
        SDL_SetRenderTarget(renderer, t);
        clipState = ClipState::Unknown;
    }

    ~Impl() {
        DropAll();
        for (Layer& l : layers) {
            if (l.content) SDL_DestroyTexture(l.content);
            if (l.coverage) SDL_DestroyTexture(l.coverage);
        }
    }

    void DropAll() {
        for (auto& [k, c] : pictures) SDL_DestroyTexture(c.texture);
        for (auto& [k, c] : texts) SDL_DestroyTexture(c.texture);
        pictures.clear();
        texts.clear();
        holding.clear();
        bytes = 0;
    }

    SDL_Texture* Upload(int w, int h, const void* pixels, int pitch, std::size_t& size) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            Log::Warning(std::string("GPU drawing: no texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, pixels, pitch);
        SDL_SetTextureBlendMode(t, premultiplied);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        bytes += size;
        return t;
    }

    // The level the reference renderer would sample, made from the decoded pixels and
    // uploaded once; the premultiplied copies made on the way are not kept.
    SDL_Texture* UploadedPicture(const DrawItem& it) {
        const Picture& pic = *it.picture;
        const int pw = pic.width(), ph = pic.height();
        if (pw <= 0 || ph <= 0) return nullptr;
        const float min = it.kind == DrawItem::Kind::Sliced ? SliceMinification(it.quad, it.slice, pw, ph)
                                                            : Rasterizer::Minification(it.quad, pw, ph);
        int level = TextureCache::LevelFor(min);
        {
            // A picture too small for the level asked takes its smallest.
            int w = pw, h = ph, reach = 0;
            while (reach < level && (w > 1 || h > 1)) {
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
                ++reach;
            }
            level = reach;
        }
        const PictureKey key{pic.id(), it.pictureVersion, level};
        Cached& c = pictures[key];
        if (!c.texture) {
            const std::shared_ptr<const Texture> tex = pic.Pixels();
            if (!tex || tex->width <= 0 || tex->height <= 0 ||
                tex->rgba.size() < static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) * 4) {
                pictures.erase(key);
                return nullptr;
            }
            std::unique_ptr<PixelImage> img = TextureCache::Premultiplied(*tex);
            for (int i = 0; i < level; ++i) img = TextureCache::Halved(*img);
            c.texture = Upload(img->width, img->height, img->pixels.data(), img->width * 4, c.bytes);
            if (!c.texture) {
                pictures.erase(key);
                return nullptr;
            }
            holding[pic.id()] = frame;
        } else if (auto h = holding.find(pic.id()); h != holding.end() && frame - h->second >= kPixelFrames) {
            pic.Release();
            holding.erase(h);
            released = true;
        }
        c.lastUse = frame;
        return c.texture;
    }

    bool released = false;  // since the screen last settled
    bool ReleasePixels(const DrawList& list) {
        for (const DrawItem& it : list.items) {
            if (!it.picture) continue;
            if (auto h = holding.find(it.picture->id()); h != holding.end()) {
                it.picture->Release();
                holding.erase(h);
                released = true;
            } else if (it.picture->holdsPixels()) {
                // Decoded for its size but not drawn yet (out of sight): decoded again when it shows.
                it.picture->Release();
                released = released || !it.picture->holdsPixels();
            }
        }
        return std::exchange(released, false);
    }

    SDL_Texture* Glyphs(const DrawItem& it) {
        const AlphaImage& a = it.outline ? it.text->outline : it.text->fill;
        if (a.width <= 0 || a.height <= 0) return nullptr;
        Cached& c = texts[it.textId * 2 + (it.outline ? 1 : 0)];
        if (!c.texture) {
            // White letters, premultiplied: every channel is the coverage.
            std::vector<std::uint32_t> px(a.alpha.size());
            for (std::size_t i = 0; i < px.size(); ++i) px[i] = a.alpha[i] * 0x01010101u;
            c.texture = Upload(a.width, a.height, px.data(), a.width * 4, c.bytes);
            if (!c.texture) {
                texts.erase(it.textId * 2 + (it.outline ? 1 : 0));
                return nullptr;
            }
        }
        c.lastUse = frame;
        return c.texture;
    }

    void Geometry(SDL_Texture* texture, Color color) {
        if (mesh.indices.empty()) return;
        const float a = std::clamp(color.a, 0.f, 1.f);
        vertices.resize(mesh.vertices.size());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const MeshVertex& m = mesh.vertices[i];
            const float k = a * m.coverage;
            vertices[i] = {{m.x, m.y},
                           {Byte(color.r * k), Byte(color.g * k), Byte(color.b * k), Byte(k)},
                           // SDL refuses coordinates outside the texture; the edge ramp
                           // half a pixel beyond it samples the edge texels, as clamping does.
                           {std::clamp(m.u, 0.f, 1.f), std::clamp(m.v, 0.f, 1.f)}};
        }
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size()));
    }

    void Draw(const DrawItem& it, SDL_Texture* texture, Color color) {
        mesh.Clear();
        AppendQuadMesh(it.quad, it.kind == DrawItem::Kind::Sliced ? &it.slice : nullptr, mesh);
        Geometry(texture, color);
    }

    // Wholly outside its clip (a sheet parked beside the canvas, a row scrolled away): not
    // drawn, and its picture or text not uploaded until it shows.
    bool Hidden(const DrawItem& it, int width, int height) const {
        PixelRect r = it.clip.Intersect({0, 0, width, height});
        if (!open.empty()) r = r.Intersect(open.back().box);
        return r.Intersect(Bounds(it.quad)).Empty();
    }

    // The clip of what is drawn now: the canvas (or the whole target) inside the open masks.
    void Clip(const PixelRect& clip, int width, int height) {
        PixelRect r = clip.Intersect({0, 0, width, height});
        if (!open.empty()) r = r.Intersect(open.back().box);
        SetClip(&r);
    }

    SDL_Texture* base = nullptr;  // what the frame is drawn into; null: the window
    SDL_Texture* Target(int depth) { return depth < 0 ? base : layers[static_cast<std::size_t>(depth)].content; }

    bool EnsureLayer(int depth, int width, int height) {
        if (static_cast<int>(layers.size()) <= depth) layers.resize(static_cast<std::size_t>(depth) + 1);
        Layer& l = layers[static_cast<std::size_t>(depth)];
        if (l.content && l.width == width && l.height == height) return true;
        if (l.content) SDL_DestroyTexture(l.content);
        if (l.coverage) SDL_DestroyTexture(l.coverage);
        l.content = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        l.coverage = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!l.content || !l.coverage) {
            Log::Warning(std::string("GPU drawing: no mask layer: ") + SDL_GetError());
            l = {};
            return false;
        }
        SDL_SetTextureBlendMode(l.content, premultiplied);
        SDL_SetTextureBlendMode(l.coverage, multiply);
        SDL_SetTextureScaleMode(l.content, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(l.coverage, SDL_ScaleModeNearest);
        l.width = width;
        l.height = height;
        return true;
    }

    void ClearRect(const PixelRect& r) {
        SetClip(nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        const SDL_Rect rect = ToSdl(r);
        SDL_RenderFillRect(renderer, &rect);
        SDL_SetRenderDrawBlendMode(renderer, premultiplied);
    }

    void BeginMask(const DrawItem& it, int width, int height) {
        PixelRect box = Bounds(it.quad).Intersect(canvas);
        if (!open.empty()) box = box.Intersect(open.back().box);
        const int depth = static_cast<int>(open.size());
        if (box.Empty() || !EnsureLayer(depth, width, height)) {
            open.push_back({{}});
            return;
        }
        Layer& l = layers[static_cast<std::size_t>(depth)];
        SetTarget(l.coverage);
        ClearRect(box);
        SetClip(&box);
        Draw(it, it.picture ? UploadedPicture(it) : nullptr, Color::White());
        SetTarget(l.content);
        ClearRect(box);
        open.push_back({box});
    }

    void EndMask(int width, int height) {
        if (open.empty()) return;
        const PixelRect box = open.back().box;
        open.pop_back();
        const int depth = static_cast<int>(open.size());
        if (box.Empty()) return;
        Layer& l = layers[static_cast<std::size_t>(depth)];
        const SDL_Rect rect = ToSdl(box);
        SetClip(nullptr);
        SDL_RenderCopy(renderer, l.coverage, &rect, &rect);
        SetTarget(Target(depth - 1));
        SetClip(nullptr);
        SDL_RenderCopy(renderer, l.content, &rect, &rect);
        (void)width;
        (void)height;
    }

    void EndFrame() {
        const std::uint64_t keep = bytes > kBudget ? 0 : kKeepFrames;
        auto sweep = [&](auto& map) {
            for (auto it = map.begin(); it != map.end();) {
                if (frame - it->second.lastUse > keep) {
                    SDL_DestroyTexture(it->second.texture);
                    bytes -= it->second.bytes;
                    it = map.erase(it);
                } else {
                    ++it;
                }
            }
        };
        sweep(pictures);
        sweep(texts);
        // A picture no longer drawn may be gone: its id is all that is left.
        for (auto it = holding.begin(); it != holding.end();)
            it = frame - it->second > kKeepFrames ? holding.erase(it) : std::next(it);
        ++frame;
    }
};

GpuRenderer::GpuRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GpuRenderer::~GpuRenderer() = default;

std::unique_ptr<GpuRenderer> GpuRenderer::Create(SDL_Renderer* renderer, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<GpuRenderer> {
        if (why) *why = reason;
        return nullptr;
    };
    if (!renderer) return fail("no renderer");
    if (!SDL_RenderTargetSupported(renderer)) return fail("no render targets");
    auto impl = std::make_unique<Impl>();
    impl->renderer = renderer;
    impl->premultiplied = Premultiplied();
    impl->multiply = MultiplyByAlpha();
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!probe) return fail(std::string("no target texture: ") + SDL_GetError());
    const bool blends = SDL_SetTextureBlendMode(probe, impl->premultiplied) == 0 &&
                        SDL_SetTextureBlendMode(probe, impl->multiply) == 0 &&
                        SDL_SetRenderDrawBlendMode(renderer, impl->premultiplied) == 0;
    SDL_DestroyTexture(probe);
    if (!blends) return fail("no premultiplied blending");
    return std::unique_ptr<GpuRenderer>(new GpuRenderer(std::move(impl)));
}

void GpuRenderer::Submit(const DrawList& list, SDL_Texture* target) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.renderer;
    const int w = list.width, h = list.height;
    m.canvas = list.canvas.Intersect({0, 0, w, h});
    m.open.clear();
    m.base = target;
    m.SetTarget(target);
    m.SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, kLetterboxRgba & 0xFF, (kLetterboxRgba >> 8) & 0xFF, (kLetterboxRgba >> 16) & 0xFF, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, kCanvasClearRgba & 0xFF, (kCanvasClearRgba >> 8) & 0xFF, (kCanvasClearRgba >> 16) & 0xFF,
                           255);
    const SDL_Rect canvas = ToSdl(m.canvas);
    SDL_RenderFillRect(r, &canvas);
    SDL_SetRenderDrawBlendMode(r, m.premultiplied);

    for (const DrawItem& it : list.items) {
        switch (it.kind) {
            case DrawItem::Kind::MaskBegin:
                m.BeginMask(it, w, h);
                break;
            case DrawItem::Kind::MaskEnd:
                m.EndMask(w, h);
                break;
            case DrawItem::Kind::Shape:
            case DrawItem::Kind::Sliced: {
                if (m.Hidden(it, w, h)) break;
                // A picture that cannot be read is a plain rectangle, as in the reference.
                SDL_Texture* tex = it.picture ? m.UploadedPicture(it) : nullptr;
                m.Clip(it.clip, w, h);
                m.Draw(it, tex, it.color);
                break;
            }
            case DrawItem::Kind::Glyphs: {
                if (!it.text || m.Hidden(it, w, h)) break;
                SDL_Texture* tex = m.Glyphs(it);
                if (!tex) break;
                m.Clip(it.clip, w, h);
                m.Draw(it, tex, it.color);
                break;
            }
        }
    }
    while (!m.open.empty()) m.EndMask(w, h);
    m.SetTarget(target);
    m.SetClip(nullptr);
    m.EndFrame();
}

bool GpuRenderer::Settled(const DrawList& list) { return impl_->ReleasePixels(list); }

void GpuRenderer::DropTextures() {
    impl_->DropAll();
    for (auto& l : impl_->layers) {
        if (l.content) SDL_DestroyTexture(l.content);
        if (l.coverage) SDL_DestroyTexture(l.coverage);
        l = {};
    }
}

std::size_t GpuRenderer::textureBytes() const { return impl_->bytes; }

}  // namespace vorna
