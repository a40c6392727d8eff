/*
 * Draws a frame on the CPU: a builder turns the world into a draw list, and Submit replays that
 * list through the rasteriser. Submit first clears the bars and the canvas, then walks the items
 * in order while keeping a stack of mask layers, whose top clips whatever is drawn next. Mask
 * layers are recycled through a pool and textures come from a cache, both of which live in Impl
 * across frames. The builder and the cache are each told when the frame ends, after the last use
 * of their data.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Picture.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/RectTransform.h"

namespace vorna {

// Called every frame by the window: keeps the buffer when the size stays, since each
// frame is drawn over whole anyway.
void Framebuffer::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    // Bytes are not rearranged for a new width, so the old picture is meaningless after a change
    // of size until the next frame is drawn.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

struct Renderer::Impl {
    DrawListBuilder builder;
    TextureCache textures;
    DrawList list;
    // Finished layers wait here so their buffers can be reused; moving the pointers between pool
    // and stack copies no coverage.
    std::vector<std::unique_ptr<CoverageLayer>> freeLayers;
    std::vector<std::unique_ptr<CoverageLayer>> masks;

    // A recycled layer still holds its previous box and coverage, so the caller has to replace
    // both.
    std::unique_ptr<CoverageLayer> TakeLayer() {
        if (freeLayers.empty()) return std::make_unique<CoverageLayer>();
        auto l = std::move(freeLayers.back());
        freeLayers.pop_back();
        return l;
    }

    // The result points into `it` and at an image from the texture cache, so it is meant for the
    // draw call at hand and must not outlive the item.
    Paint PaintOf(const DrawItem& it, Color color) {
        Paint p;
        p.color = color;
        if (it.picture) {
            const int w = it.picture->width(), h = it.picture->height();
            // Bands of a sliced picture are scaled differently from one another, so the ratio for
            // the picture stretched as a whole would not describe them.
            const float min = it.kind == DrawItem::Kind::Sliced ? SliceMinification(it.quad, it.slice, w, h)
                                                                : Rasterizer::Minification(it.quad, w, h);
            p.image = textures.Get(*it.picture, min);
        }
        if (it.kind == DrawItem::Kind::Sliced) p.slice = &it.slice;
        return p;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Renderer::~Renderer() = default;

DrawListBuilder& Renderer::builder() { return impl_->builder; }

Affine2 Renderer::CanvasToPixels(int width, int height) {
    const Vec2 ref = RectTransform::kReferenceSize;
    // The smaller ratio fits the whole reference area, and the rest is split evenly into bars.
    // With a reference of 1000 x 500 and a frame of 1000 x 700, s is 1 and oy is 100; since y is
    // flipped, canvas y = 0 lands on row 600 and y = 500 on row 100.
    const float s = std::min(static_cast<float>(width) / ref.x, static_cast<float>(height) / ref.y);
    const float ox = (static_cast<float>(width) - ref.x * s) * 0.5f;
    const float oy = (static_cast<float>(height) - ref.y * s) * 0.5f;
    return {s, 0, 0, -s, ox, oy + ref.y * s};
}

void Renderer::Render(const World& world, Framebuffer& target) {
    if (target.width <= 0 || target.height <= 0) return;
    impl_->builder.Build(world, target.width, target.height, impl_->list);
    Submit(impl_->list, target);
    impl_->builder.EndFrame();
}

void Renderer::Submit(const DrawList& list, Framebuffer& target) {
    // The list's size wins over the frame's, since its quads and clips are already in pixels of
    // that size.
    if (target.width != list.width || target.height != list.height) target.Resize(list.width, list.height);
    if (target.width <= 0 || target.height <= 0) return;
    // Width and height can be right while the buffer is not, for instance when the fields were set
    // directly; the rasteriser relies on the two agreeing.
    if (target.rgba.size() != static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * 4)
        target.Resize(target.width, target.height);
    Impl& im = *impl_;
    const PixelRect& canvas = list.canvas;
    const PixelRect whole{0, 0, target.width, target.height};
    {
        Rasterizer clear(target, whole);
        // Top and bottom bars span the full width and the side bars only the canvas rows. A bar
        // without area fills nothing.
        clear.FillRect({0, 0, target.width, canvas.y0}, kLetterboxRgba);
        clear.FillRect({0, canvas.y1, target.width, target.height}, kLetterboxRgba);
        clear.FillRect({0, canvas.y0, canvas.x0, canvas.y1}, kLetterboxRgba);
        clear.FillRect({canvas.x1, canvas.y0, target.width, canvas.y1}, kLetterboxRgba);
        clear.FillRect(canvas, kCanvasClearRgba);
    }
    // Nothing but full-bleed pictures leaks into the bars.
    Rasterizer inCanvas(target, canvas);

    for (const DrawItem& it : list.items) {
        // Only the top layer is needed: each one was multiplied by its parent when drawn, so it
        // already includes the masks around it.
        const CoverageLayer* clip = im.masks.empty() ? nullptr : im.masks.back().get();
        const bool hidden = clip && clip->box.Empty();
        Rasterizer r(target, it.clip);
        switch (it.kind) {
            case DrawItem::Kind::MaskBegin: {
                auto layer = im.TakeLayer();
                // Nothing can show inside an empty mask, but a layer is still pushed so that the
                // matching MaskEnd pops this one and not its parent.
                if (hidden) {
                    layer->box = {};
                    layer->coverage.clear();
                } else {
                    inCanvas.DrawCoverage(it.quad, im.PaintOf(it, Color::White()), clip, *layer);
                }
                im.masks.push_back(std::move(layer));
                break;
            }
            case DrawItem::Kind::MaskEnd:
                // An end without a begin is ignored.
                if (!im.masks.empty()) {
                    im.freeLayers.push_back(std::move(im.masks.back()));
                    im.masks.pop_back();
                }
                break;
            case DrawItem::Kind::Shape:
            case DrawItem::Kind::Sliced:
                if (!hidden) r.Draw(it.quad, im.PaintOf(it, it.color), clip);
                break;
            case DrawItem::Kind::Glyphs:
                // Glyph items without a text block draw nothing; the rest use its fill or outline
                // as an alpha mask tinted by the item's colour.
                if (!hidden && it.text) {
                    Paint p;
                    p.color = it.color;
                    p.alpha = it.outline ? &it.text->Outline() : &it.text->Fill();
                    r.Draw(it.quad, p, clip);
                }
                break;
        }
    }
    // Masks left open by the list go back to the pool, so the next Submit does not start out
    // clipped by them.
    while (!im.masks.empty()) {
        im.freeLayers.push_back(std::move(im.masks.back()));
        im.masks.pop_back();
    }
    // Has to follow the loop, because the paints used there point at images handed out by the
    // cache.
    im.textures.EndFrame();
}

}  // namespace vorna
