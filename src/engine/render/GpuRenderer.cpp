#include "engine/render/GpuRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlyphAtlas.h"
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
// An opaque picture this large (a background at the window's size) is held as full-size
// luma and half-size colour: 1.5 bytes a pixel instead of 4. Thin lines keep their edges,
// which are in the luma; only their colour is shared by four pixels, which the eye misses.
constexpr int kPlanarPixels = 512 * 512;

bool Opaque(const PixelImage& img) {
    return std::all_of(img.pixels.begin(), img.pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFFu; });
}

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

    // A mask's coverage, one per nesting depth of layered masks, reused; only as large as
    // the mask's pixel box (drawn with the box's corner at the layer's origin).
    struct Layer {
        SDL_Texture* coverage = nullptr;
        int width = 0, height = 0;
    };
    std::vector<Layer> layers;
    std::uint64_t layerUse = 0;  // frame a layer was last drawn into
    // What a layered mask's subtree drew, cut to its shape: kept, with the items it was
    // drawn from, so a frame that shows them unchanged copies it instead of drawing the
    // subtree again (each layer drawn is a change of render target, which costs the
    // driver a flush). By the mask's order among the frame's masks.
    struct MaskLayer {
        SDL_Texture* content = nullptr;
        int width = 0, height = 0;
        std::vector<DrawItem> items;  // from its MaskBegin to its MaskEnd
        PixelRect box;
        bool valid = false;  // drawn whole
        std::uint64_t lastUse = 0;
    };
    std::vector<MaskLayer> masks;
    struct Open {
        PixelRect box;
        int layer = -1;  // -1: a rectangle on whole pixels, which only clips
        std::size_t mask = 0;
    };
    std::vector<Open> open;
    bool preparing = false;  // drawing only the layers of masks that changed (see Walk)
    bool InLayer() const {
        return std::any_of(open.begin(), open.end(), [](const Open& o) { return o.layer >= 0; });
    }
    PixelRect canvas;

    Mesh mesh;
    std::vector<SDL_Vertex> vertices;
    std::unique_ptr<GlyphAtlas> atlas;
    struct Batch {
        SDL_Texture* page = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;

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
        const SDL_Rect rect = Local(*r);
        SDL_RenderSetClipRect(renderer, &rect);
        clipState = ClipState::Rect;
        clipRect = *r;
    }
    // Where the target in use lies in the frame's pixels.
    int originX = 0, originY = 0;
    SDL_Rect Local(const PixelRect& r) const { return {r.x0 - originX, r.y0 - originY, r.x1 - r.x0, r.y1 - r.y0}; }
    void SetTarget(SDL_Texture* t, int x = 0, int y = 0) {
        SDL_SetRenderTarget(renderer, t);
        clipState = ClipState::Unknown;
        originX = x;
        originY = y;
    }

    ~Impl() {
        DropAll();
        DropLayers();
    }

    void DropCoverage() {
        for (Layer& l : layers)
            if (l.coverage) SDL_DestroyTexture(l.coverage);
        layers.clear();
    }

    void DropMask(MaskLayer& ml) {
        if (ml.content) SDL_DestroyTexture(ml.content);
        ml = {};
    }

    void DropLayers() {
        DropCoverage();
        for (MaskLayer& ml : masks) DropMask(ml);
        masks.clear();
    }

    void DropAll() {
        if (atlas) atlas->Clear();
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

    // Luma at full size, colour at half in each direction (the conversion SDL is told to
    // use in Create). Null when the driver cannot take it; the caller uploads RGBA then.
    SDL_Texture* UploadPlanar(const PixelImage& img, std::size_t& size) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!t) return nullptr;
        const auto w = static_cast<std::size_t>(img.width), h = static_cast<std::size_t>(img.height);
        const std::size_t cw = w / 2, ch = h / 2;
        std::vector<std::uint8_t> planes(w * h + 2 * cw * ch);
        std::uint8_t* y = planes.data();
        std::uint8_t* u = y + w * h;
        std::uint8_t* v = u + cw * ch;
        auto channel = [](std::uint32_t p, int c) { return static_cast<float>((p >> (8 * c)) & 0xFFu); };
        auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.f, 255.f))); };
        for (std::size_t i = 0; i < img.pixels.size(); ++i) {
            const std::uint32_t p = img.pixels[i];
            y[i] = byte(0.299f * channel(p, 0) + 0.587f * channel(p, 1) + 0.114f * channel(p, 2));
        }
        for (std::size_t row = 0; row < ch; ++row)
            for (std::size_t col = 0; col < cw; ++col) {
                float rgb[3] = {};
                for (std::size_t dy = 0; dy < 2; ++dy)
                    for (std::size_t dx = 0; dx < 2; ++dx) {
                        const std::uint32_t p = img.pixels[(row * 2 + dy) * w + col * 2 + dx];
                        for (int c = 0; c < 3; ++c) rgb[c] += channel(p, c) / 4;
                    }
                u[row * cw + col] = byte(128 - 0.168736f * rgb[0] - 0.331264f * rgb[1] + 0.5f * rgb[2]);
                v[row * cw + col] = byte(128 + 0.5f * rgb[0] - 0.418688f * rgb[1] - 0.081312f * rgb[2]);
            }
        const int luma = img.width, colour = img.width / 2;
        if (SDL_UpdateYUVTexture(t, nullptr, y, luma, u, colour, v, colour) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, premultiplied);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        size = planes.size();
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
            c.texture =
                img->width * img->height >= kPlanarPixels && img->width % 2 == 0 && img->height % 2 == 0 && Opaque(*img)
                    ? UploadPlanar(*img, c.bytes)
                    : nullptr;
            if (!c.texture) c.texture = Upload(img->width, img->height, img->pixels.data(), img->width * 4, c.bytes);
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
    bool atlasSettled = false;
    bool ReleasePixels(const DrawList& list) {
        // What the settled screen does not show (text that counted up, a background
        // changed, a popup gone) goes now: no frame is drawn to age it out, and the
        // driver keeps tens of kilobytes for every texture it has drawn from.
        if (Sweep(1)) released = true;
        if (!atlasSettled && frame > 0) {
            // Once per settled screen: what it shows onto as few pages as it needs.
            atlasSettled = true;
            WantGlyphs(list, frame - 1);
            if (atlas->Settle()) released = true;
        }
        // A settled screen needs no coverage layers (a mask that changes makes them again);
        // what its masks drew stays, as the screen shows it.
        if (!layers.empty() && layerUse + 1 < frame) DropCoverage();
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

    // Letters come from the atlas. An outline drawn see-through (a fade, a shadow-like
    // colour) does not: glyphs' outlines overlap between letters, and two see-through
    // layers there would be darker than the block's one merged outline.
    static bool FromAtlas(const DrawItem& it) { return !it.outline || it.color.a >= 1.f; }

    // Every block the frame may draw from the atlas, before any is drawn, so new glyphs go
    // onto one page.
    void WantGlyphs(const DrawList& list, std::uint64_t drawn) {
        atlas->BeginFrame(drawn);
        for (const DrawItem& it : list.items) {
            if (it.kind != DrawItem::Kind::Glyphs || !it.text || !FromAtlas(it)) continue;
            if (it.clip.Intersect({0, 0, list.width, list.height}).Intersect(Bounds(it.quad)).Empty()) continue;
            atlas->Want(*it.text, it.outline ? it.text->outlineWidth : 0);
        }
    }

    // Each glyph's slot as its own quad, in the block's texel grid mapped by the item's quad.
    void AtlasGlyphs(const DrawItem& it) {
        const TextBlock& b = *it.text;
        if (b.width <= 0 || b.height <= 0) return;
        const std::vector<const GlyphAtlas::Slot*>& slots = atlas->Slots(b, it.outline ? b.outlineWidth : 0);
        const Quad& q = it.quad;
        const Vec2 size = q.rect.Size();
        const float sx = size.x / static_cast<float>(b.width), sy = size.y / static_cast<float>(b.height);
        const float a = std::clamp(it.color.a, 0.f, 1.f);
        const SDL_Color c{Byte(it.color.r * a), Byte(it.color.g * a), Byte(it.color.b * a), Byte(a)};
        for (Batch& batch : batches) {
            batch.vertices.clear();
            batch.indices.clear();
        }
        // Block texels to target pixels: x and y steps, as the quad's map is affine.
        const Vec2 o = q.toPixels.Apply({q.rect.min.x, q.rect.max.y});
        const Vec2 ex = q.toPixels.Apply({q.rect.min.x + sx, q.rect.max.y}) - o;
        const Vec2 ey = q.toPixels.Apply({q.rect.min.x, q.rect.max.y - sy}) - o;
        const float ox = o.x - static_cast<float>(originX), oy = o.y - static_cast<float>(originY);
        auto at = [&](int tx, int ty) {
            const float fx = static_cast<float>(tx), fy = static_cast<float>(ty);
            return SDL_FPoint{ox + ex.x * fx + ey.x * fy, oy + ex.y * fx + ey.y * fy};
        };
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const GlyphAtlas::Slot* slot = slots[i];
            if (!slot) continue;
            auto batch =
                std::find_if(batches.begin(), batches.end(), [&](const Batch& x) { return x.page == slot->page; });
            if (batch == batches.end()) {
                batches.push_back({slot->page, {}, {}});
                batch = std::prev(batches.end());
            }
            const PlacedGlyph& g = b.glyphs[i];
            const int x0 = g.x + slot->dx, y0 = g.y + slot->dy;
            const int x1 = x0 + slot->width, y1 = y0 + slot->height;
            const int first = static_cast<int>(batch->vertices.size());
            batch->vertices.push_back({at(x0, y0), c, {slot->u0, slot->v0}});
            batch->vertices.push_back({at(x1, y0), c, {slot->u1, slot->v0}});
            batch->vertices.push_back({at(x1, y1), c, {slot->u1, slot->v1}});
            batch->vertices.push_back({at(x0, y1), c, {slot->u0, slot->v1}});
            batch->indices.insert(batch->indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        for (const Batch& batch : batches)
            if (!batch.indices.empty())
                SDL_RenderGeometry(renderer, batch.page, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                                   batch.indices.data(), static_cast<int>(batch.indices.size()));
        // Pages come and go: keep the reused batches few.
        if (batches.size() > 8) batches.clear();
    }

    SDL_Texture* Glyphs(const DrawItem& it) {
        const AlphaImage& a = it.outline ? it.text->Outline() : it.text->Fill();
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
            vertices[i] = {{m.x - static_cast<float>(originX), m.y - static_cast<float>(originY)},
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

    // Draws into the innermost open layer, or the frame.
    void TargetInside() {
        for (auto o = open.rbegin(); o != open.rend(); ++o)
            if (o->layer >= 0) {
                SetTarget(masks[o->mask].content, o->box.x0, o->box.y0);
                return;
            }
        SetTarget(base);
    }

    // A render target at least `width` x `height` in `t`, made again only when it must grow.
    bool EnsureTarget(SDL_Texture*& t, int& tw, int& th, int width, int height, SDL_BlendMode mode) {
        if (t && tw >= width && th >= height) return true;
        if (t) SDL_DestroyTexture(t);
        // Some room, so a mask that grows a little each frame is not made again each frame.
        width = (std::max(width, tw) + 63) / 64 * 64;
        height = (std::max(height, th) + 63) / 64 * 64;
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!t) {
            Log::Warning(std::string("GPU drawing: no mask layer: ") + SDL_GetError());
            tw = th = 0;
            return false;
        }
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        tw = width;
        th = height;
        return true;
    }

    bool EnsureLayer(int depth, int width, int height) {
        if (static_cast<int>(layers.size()) <= depth) layers.resize(static_cast<std::size_t>(depth) + 1);
        Layer& l = layers[static_cast<std::size_t>(depth)];
        return EnsureTarget(l.coverage, l.width, l.height, width, height, multiply);
    }

    void ClearRect(const PixelRect& r) {
        SetClip(nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        const SDL_Rect rect = Local(r);
        SDL_RenderFillRect(renderer, &rect);
        SDL_SetRenderDrawBlendMode(renderer, premultiplied);
    }

    // A mask whose shape covers exactly the pixels of a rectangle: unrotated, edges on whole
    // pixels (where the edge ramp is 1 inside and 0 outside), no rounding or fill, and a
    // plain or fully opaque picture. It clips like a clip rectangle, with no layer.
    static bool WholePixelRect(const DrawItem& it, PixelRect& out) {
        const Quad& q = it.quad;
        if (q.cornerRadius > 0.f || q.radial || q.s0 != 0.f || q.s1 != 1.f || q.t0 != 0.f || q.t1 != 1.f) return false;
        if (it.picture && !it.picture->opaque()) return false;
        const Affine2& m = q.toPixels;
        if (m.b != 0.f || m.c != 0.f) return false;
        const Vec2 p = m.Apply(q.rect.min), r = m.Apply(q.rect.max);
        const float v[4] = {std::min(p.x, r.x), std::min(p.y, r.y), std::max(p.x, r.x), std::max(p.y, r.y)};
        int n[4];
        for (int i = 0; i < 4; ++i) {
            if (!(std::fabs(v[i]) < 1e6f)) return false;
            const float whole = std::round(v[i]);
            if (std::fabs(v[i] - whole) > 1.f / 256.f) return false;
            n[i] = static_cast<int>(whole);
        }
        out = {n[0], n[1], n[2], n[3]};
        return true;
    }

    // An item drawn from a kept layer: what it was drawn from stays uploaded and ages as if
    // drawn, and decoded pixels go as they would. Nothing is uploaded for it (it may be
    // out of sight, and was then never uploaded).
    void KeepUploaded(const DrawItem& it) {
        if (it.picture) {
            const std::uint64_t id = it.picture->id();
            for (auto c = pictures.lower_bound({id, it.pictureVersion, std::numeric_limits<int>::min()});
                 c != pictures.end() && c->first.id == id && c->first.version == it.pictureVersion; ++c)
                c->second.lastUse = frame;
            if (auto h = holding.find(id); h != holding.end() && frame - h->second >= kPixelFrames) {
                it.picture->Release();
                holding.erase(h);
                released = true;
            }
        }
        if (it.kind == DrawItem::Kind::Glyphs && it.text && !FromAtlas(it))
            if (auto t = texts.find(it.textId * 2 + (it.outline ? 1 : 0)); t != texts.end()) t->second.lastUse = frame;
    }

    // The MaskEnd closing the mask opened at `begin`, or the list's end.
    static std::size_t MaskEndOf(const std::vector<DrawItem>& items, std::size_t begin) {
        int depth = 0;
        for (std::size_t i = begin; i < items.size(); ++i) {
            if (items[i].kind == DrawItem::Kind::MaskBegin) ++depth;
            if (items[i].kind == DrawItem::Kind::MaskEnd && --depth == 0) return i;
        }
        return items.size();
    }

    // Opens the mask at `at`, the `ordinal`th of the frame (which it advances past the masks
    // it takes care of). Returns the last item it took care of: the mask's end when the layer
    // drawn before shows the same items, else the mask itself.
    std::size_t BeginMask(const DrawList& list, std::size_t at, std::size_t& ordinal) {
        const DrawItem& it = list.items[at];
        const std::size_t self = ordinal++;
        PixelRect box = Bounds(it.quad).Intersect(canvas);
        PixelRect rect;
        const bool clipOnly = WholePixelRect(it, rect);
        if (clipOnly) box = rect.Intersect(canvas);
        if (!open.empty()) box = box.Intersect(open.back().box);
        if (box.Empty() || clipOnly) {
            open.push_back({box.Empty() ? PixelRect{} : box, -1});
            return at;
        }
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        if (masks.size() <= self) masks.resize(self + 1);
        MaskLayer& ml = masks[self];
        const std::size_t end = MaskEndOf(list.items, at);
        const auto first = list.items.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last = list.items.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, list.items.size()));
        if (ml.valid && ml.box == box && std::equal(first, last, ml.items.begin(), ml.items.end())) {
            ml.lastUse = frame;
            if (!preparing || InLayer()) {
                SetClip(nullptr);
                const SDL_Rect inLayer{0, 0, w, h}, below = Local(box);
                SDL_RenderCopy(renderer, ml.content, &inLayer, &below);
            }
            for (auto i = first + 1; i < last; ++i) {
                if (i->kind == DrawItem::Kind::MaskBegin && ordinal++ < masks.size())
                    masks[ordinal - 1].lastUse = frame;
                if (!preparing) KeepUploaded(*i);  // once a frame
            }
            return static_cast<std::size_t>(last - list.items.begin()) - 1;
        }
        int depth = 0;
        for (const Open& o : open) depth += o.layer >= 0 ? 1 : 0;
        if (!EnsureLayer(depth, w, h) || !EnsureTarget(ml.content, ml.width, ml.height, w, h, premultiplied)) {
            open.push_back({{}, -1});
            return at;
        }
        ml.valid = false;
        ml.items.assign(first, last);
        ml.box = box;
        ml.lastUse = layerUse = frame;
        SetTarget(layers[static_cast<std::size_t>(depth)].coverage, box.x0, box.y0);
        ClearRect(box);
        SetClip(&box);
        Draw(it, it.picture ? UploadedPicture(it) : nullptr, Color::White());
        SetTarget(ml.content, box.x0, box.y0);
        ClearRect(box);
        open.push_back({box, depth, self});
        return at;
    }

    void EndMask() {
        if (open.empty()) return;
        const Open o = open.back();
        open.pop_back();
        if (o.box.Empty() || o.layer < 0) return;
        MaskLayer& ml = masks[o.mask];
        const SDL_Rect inLayer{0, 0, o.box.x1 - o.box.x0, o.box.y1 - o.box.y0};
        SetClip(nullptr);
        SDL_RenderCopy(renderer, layers[static_cast<std::size_t>(o.layer)].coverage, &inLayer, &inLayer);
        ml.valid = true;
        if (preparing && !InLayer()) return;  // the frame copies it
        TargetInside();
        SetClip(nullptr);
        const SDL_Rect below = Local(o.box);
        SDL_RenderCopy(renderer, ml.content, &inLayer, &below);
    }

    // The frame's items in order. `layersOnly`: only what changed masks draw into their
    // layers, before the frame's target is bound, so drawing the frame itself switches
    // no render target (a tiling GPU would otherwise write its tiles out and read them
    // back for every layer); the frame then copies every mask's layer as kept.
    void Walk(const DrawList& list, bool layersOnly) {
        const int w = list.width, h = list.height;
        open.clear();
        preparing = layersOnly;
        std::size_t ordinal = 0;  // of the next mask
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const DrawItem& it = list.items[i];
            switch (it.kind) {
                case DrawItem::Kind::MaskBegin:
                    i = BeginMask(list, i, ordinal);
                    break;
                case DrawItem::Kind::MaskEnd:
                    EndMask();
                    break;
                case DrawItem::Kind::Shape:
                case DrawItem::Kind::Sliced: {
                    if ((preparing && !InLayer()) || Hidden(it, w, h)) break;
                    // No area (a closed popup's icons, scaled to nothing): no picture to upload.
                    mesh.Clear();
                    AppendQuadMesh(it.quad, it.kind == DrawItem::Kind::Sliced ? &it.slice : nullptr, mesh);
                    if (mesh.indices.empty()) break;
                    // A picture that cannot be read is a plain rectangle, as in the reference.
                    SDL_Texture* tex = it.picture ? UploadedPicture(it) : nullptr;
                    Clip(it.clip, w, h);
                    Geometry(tex, it.color);
                    break;
                }
                case DrawItem::Kind::Glyphs: {
                    if (!it.text || (preparing && !InLayer()) || Hidden(it, w, h)) break;
                    Clip(it.clip, w, h);
                    if (FromAtlas(it)) {
                        AtlasGlyphs(it);
                        break;
                    }
                    SDL_Texture* tex = Glyphs(it);
                    if (!tex) break;
                    Draw(it, tex, it.color);
                    break;
                }
            }
        }
        while (!open.empty()) EndMask();
    }

    void EndFrame() {
        Sweep(bytes > kBudget ? 0 : kKeepFrames);
        atlas->EndFrame();
        if (!layers.empty() && frame - layerUse > kKeepFrames) DropCoverage();
        for (MaskLayer& ml : masks)
            if (ml.content && frame - ml.lastUse > kKeepFrames) DropMask(ml);
        // A picture no longer drawn may be gone: its id is all that is left.
        for (auto it = holding.begin(); it != holding.end();)
            it = frame - it->second > kKeepFrames ? holding.erase(it) : std::next(it);
        ++frame;
    }

    // Textures not drawn in the last `keep` frames go; true if any went.
    bool Sweep(std::uint64_t keep) {
        bool any = false;
        auto sweep = [&](auto& map) {
            for (auto it = map.begin(); it != map.end();) {
                if (frame - it->second.lastUse > keep) {
                    any = true;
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
        return any;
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
    impl->atlas = std::make_unique<GlyphAtlas>(renderer, static_cast<int>(impl->premultiplied));
    // Full-range luma and colour, the most levels 8 bits give; only this renderer makes YUV textures.
    SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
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
    m.canvas = list.canvas.Intersect({0, 0, list.width, list.height});
    m.base = target;
    m.WantGlyphs(list, m.frame);
    m.atlas->Flush();
    m.atlasSettled = false;
    SDL_SetRenderDrawBlendMode(r, m.premultiplied);
    if (std::any_of(list.items.begin(), list.items.end(),
                    [](const DrawItem& it) { return it.kind == DrawItem::Kind::MaskBegin; }))
        m.Walk(list, true);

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
    m.Walk(list, false);
    m.SetTarget(target);
    m.SetClip(nullptr);
    m.EndFrame();
}

bool GpuRenderer::Settled(const DrawList& list) { return impl_->ReleasePixels(list); }

void GpuRenderer::DropTextures() {
    impl_->DropAll();
    impl_->DropLayers();
}

std::size_t GpuRenderer::textureBytes() const { return impl_->bytes + impl_->atlas->bytes(); }

}  // namespace vorna
