#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace vorna {
namespace {

constexpr std::uint32_t kLetterbox = 0xFF100C0Cu;  // r 12, g 12, b 16
constexpr std::uint32_t kCanvasClear = 0xFF000000u;

PixelRect CanvasPixels(int width, int height) {
    const Affine2 m = Renderer::CanvasToPixels(width, height);
    const Vec2 a = m.Apply({0, RectTransform::kReferenceSize.y});
    const Vec2 b = m.Apply({RectTransform::kReferenceSize.x, 0});
    return {static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), static_cast<int>(std::lround(b.x)),
            static_cast<int>(std::lround(b.y))};
}

// The colour a graphic is drawn with: its own, the press or disabled tint of the control
// on the same object that it shows, and the fade of the groups above.
Color DrawColor(const UiNode& n, const Graphic& g) {
    Color c = g.color;
    if (auto* sel = n.object->GetComponent<Selectable>(); sel && sel->enabled() && sel->TargetGraphic() == &g)
        c = c * sel->CurrentTint();
    c.a *= n.alpha;
    return c;
}

Quad ImageQuad(const UiNode& n, const Image& img, const Texture* tex, const Affine2& canvasToPixels) {
    Quad q;
    q.toPixels = canvasToPixels * n.toWorld;
    q.rect = n.rect;
    if (tex && img.preserveAspect && tex->width > 0 && tex->height > 0) {
        // Shrinks the long side, keeping the pivot where it was.
        const Vec2 size = q.rect.Size();
        const Vec2 pivot = n.object->rect().pivot;
        const float spriteRatio = static_cast<float>(tex->width) / static_cast<float>(tex->height);
        if (size.y > 0 && size.x / size.y > spriteRatio) {
            const float w = size.y * spriteRatio;
            q.rect.min.x += (size.x - w) * pivot.x;
            q.rect.max.x = q.rect.min.x + w;
        } else if (size.x > 0) {
            const float h = size.x / spriteRatio;
            q.rect.min.y += (size.y - h) * pivot.y;
            q.rect.max.y = q.rect.min.y + h;
        }
    }
    if (!tex) q.cornerRadius = img.cornerRadius;
    if (img.filled) {
        const float f = Clamp01(img.fillAmount);
        switch (img.fillMethod) {
            case FillMethod::Horizontal:
                if (img.fillOrigin == 1) q.s0 = 1 - f; else q.s1 = f;
                break;
            case FillMethod::Vertical:
                if (img.fillOrigin == 1) q.t0 = 1 - f; else q.t1 = f;
                break;
            case FillMethod::Radial360:
                q.radial = true;
                q.radialOrigin = img.fillOrigin;
                q.radialClockwise = img.fillClockwise;
                q.radialAmount = f;
                break;
        }
    }
    return q;
}

}  // namespace

// Called every frame by the window: keeps the buffer when the size stays, since each
// frame is drawn over whole anyway.
void Framebuffer::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

struct Renderer::Impl {
    TextureCache textures;
    FontLibrary fonts;
    TextRenderer text{fonts};
    std::vector<std::unique_ptr<CoverageLayer>> freeLayers;

    struct MaskLevel {
        int node;
        int end;
        std::unique_ptr<CoverageLayer> layer;
    };
    std::vector<MaskLevel> masks;

    std::unique_ptr<CoverageLayer> TakeLayer() {
        if (freeLayers.empty()) return std::make_unique<CoverageLayer>();
        auto l = std::move(freeLayers.back());
        freeLayers.pop_back();
        return l;
    }

    const CoverageLayer* ClipOf(int maskNode) const {
        for (auto it = masks.rbegin(); it != masks.rend(); ++it)
            if (it->node == maskNode) return it->layer.get();
        return nullptr;
    }

    Paint SpritePaint(const Quad& q, const Texture* tex, Color color) {
        Paint p;
        p.color = color;
        if (tex) p.image = textures.Get(*tex, Rasterizer::Minification(q, tex->width, tex->height));
        return p;
    }

    // Nine pieces, each drawn as the part [s0, s1] x [t0, t1] of a rectangle over which the
    // whole sprite would stretch, so the corners keep their texel size.
    void DrawSliced(Rasterizer& r, const UiNode& n, const Image& img, const Texture& tex, const Affine2& canvasToPixels,
                    Color color, const CoverageLayer* clip) {
        const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
        const float b = std::min(img.SliceBorder(), std::min(tw, th) * 0.5f);
        const Rect rect = n.rect;
        const Vec2 size = rect.Size();
        const float bx = std::min(b * img.sliceScale, size.x * 0.5f);
        const float by = std::min(b * img.sliceScale, size.y * 0.5f);
        const float xs[4] = {rect.min.x, rect.min.x + bx, rect.max.x - bx, rect.max.x};
        const float ys[4] = {rect.min.y, rect.min.y + by, rect.max.y - by, rect.max.y};
        const float us[4] = {0, b / tw, 1 - b / tw, 1};
        const float vs[4] = {0, b / th, 1 - b / th, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const float du = us[i + 1] - us[i], dv = vs[j + 1] - vs[j];
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0 || du <= 0 || dv <= 0) continue;
                const float w = (xs[i + 1] - xs[i]) / du, h = (ys[j + 1] - ys[j]) / dv;
                Quad q;
                q.toPixels = canvasToPixels * n.toWorld;
                q.rect.min = {xs[i] - us[i] * w, ys[j] - vs[j] * h};
                q.rect.max = q.rect.min + Vec2{w, h};
                q.s0 = us[i];
                q.s1 = us[i + 1];
                q.t0 = vs[j];
                q.t1 = vs[j + 1];
                r.Draw(q, SpritePaint(q, &tex, color), clip);
            }
    }

    void DrawText(Rasterizer& r, const UiNode& n, const Text& t, const Affine2& canvasToPixels,
                  const CoverageLayer* clip) {
        if (t.text.empty()) return;
        Quad q;
        q.toPixels = canvasToPixels * n.toWorld;
        // Laid out at the size it shows, so it stays sharp however it is scaled.
        const float k = std::sqrt(std::fabs(q.toPixels.Determinant()));
        if (!(k > 1e-4f)) return;
        TextStyle st;
        st.pixelSize = static_cast<int>(std::lround(std::min(static_cast<float>(t.fontSize) * k, 4096.f)));
        if (st.pixelSize < 1) return;
        st.minPixelSize = t.bestFit ? std::max(1, static_cast<int>(std::lround(static_cast<float>(t.minSize) * k))) : 0;
        st.bold = t.bold;
        st.wrap = t.wrap;
        st.lineSpacing = t.lineSpacing;
        st.align = t.alignment;
        const Vec2 size = n.rect.Size();
        st.boxWidth = static_cast<int>(std::lround(std::clamp(size.x * k, 0.f, 1e5f)));
        st.boxHeight = static_cast<int>(std::lround(std::clamp(size.y * k, 0.f, 1e5f)));
        const Color fill = DrawColor(n, t);
        Color outline = t.outline;
        outline.a *= n.alpha;
        const bool outlined = outline.a > 0.f;
        const int outlineWidth = outlined ? std::max(1, static_cast<int>(std::lround(static_cast<float>(st.pixelSize) / 16.f))) : 0;
        const TextBlock& block = text.Render(t.text, st, outlineWidth);
        if (block.fill.width == 0) return;
        const float left = n.rect.min.x + static_cast<float>(block.x) / k;
        const float top = n.rect.max.y - static_cast<float>(block.y) / k;
        q.rect = {{left, top - static_cast<float>(block.fill.height) / k}, {left + static_cast<float>(block.fill.width) / k, top}};
        const Affine2& m = q.toPixels;
        if (std::fabs(m.b) < 1e-5f * k && std::fabs(m.c) < 1e-5f * k && std::fabs(std::fabs(m.a) - k) < 1e-4f * k) {
            // Unrotated: put the bitmap's texels exactly on pixels, so nothing blurs.
            const Vec2 p = m.Apply({q.rect.min.x, q.rect.max.y});
            q.toPixels.tx += std::round(p.x) - p.x;
            q.toPixels.ty += std::round(p.y) - p.y;
        }
        if (outlined) {
            Paint p;
            p.color = outline;
            p.alpha = &block.outline;
            r.Draw(q, p, clip);
        }
        Paint p;
        p.color = fill;
        p.alpha = &block.fill;
        r.Draw(q, p, clip);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

Affine2 Renderer::CanvasToPixels(int width, int height) {
    const Vec2 ref = RectTransform::kReferenceSize;
    const float s = std::min(static_cast<float>(width) / ref.x, static_cast<float>(height) / ref.y);
    const float ox = (static_cast<float>(width) - ref.x * s) * 0.5f;
    const float oy = (static_cast<float>(height) - ref.y * s) * 0.5f;
    return {s, 0, 0, -s, ox, oy + ref.y * s};
}

void Renderer::Render(const World& world, Framebuffer& target) {
    if (target.width <= 0 || target.height <= 0) return;
    if (target.rgba.size() != static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * 4)
        target.Resize(target.width, target.height);
    Impl& im = *impl_;
    const Affine2 toPixels = CanvasToPixels(target.width, target.height);
    const PixelRect canvas = CanvasPixels(target.width, target.height);
    {
        Rasterizer clear(target, {0, 0, target.width, target.height});
        clear.FillRect({0, 0, target.width, canvas.y0}, kLetterbox);
        clear.FillRect({0, canvas.y1, target.width, target.height}, kLetterbox);
        clear.FillRect({0, canvas.y0, canvas.x0, canvas.y1}, kLetterbox);
        clear.FillRect({canvas.x1, canvas.y0, target.width, canvas.y1}, kLetterbox);
        clear.FillRect(canvas, kCanvasClear);
    }
    // Nothing leaks into the bars.
    Rasterizer r(target, canvas);

    const std::vector<UiNode> nodes = UiTree::Build(world);
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        while (!im.masks.empty() && i >= im.masks.back().end) {
            im.freeLayers.push_back(std::move(im.masks.back().layer));
            im.masks.pop_back();
        }
        const UiNode& n = nodes[static_cast<std::size_t>(i)];
        const CoverageLayer* clip = n.mask >= 0 ? im.ClipOf(n.mask) : nullptr;
        const bool hidden = clip && clip->box.Empty();

        const Image* image = n.object->GetComponent<Image>();
        if (image && !image->enabled()) image = nullptr;
        const Text* text = n.object->GetComponent<Text>();
        if (text && !text->enabled()) text = nullptr;
        const Mask* mask = n.object->GetComponent<Mask>();
        const Texture* tex = image && !image->sprite.empty() ? image->sprite.texture() : nullptr;

        bool drawImage = image != nullptr;
        if (mask && mask->enabled()) {
            // The children see only what the mask's own shape covers, inside any outer mask.
            auto layer = im.TakeLayer();
            Quad q;
            Paint shape;
            if (image) {
                q = ImageQuad(n, *image, tex, toPixels);
                shape = im.SpritePaint(q, tex, Color::White());
            } else {
                q.toPixels = toPixels * n.toWorld;
                q.rect = n.rect;
            }
            if (hidden) {
                layer->box = {};
                layer->coverage.clear();
            } else {
                r.DrawCoverage(q, shape, clip, *layer);
            }
            im.masks.push_back({i, n.subtreeEnd, std::move(layer)});
            drawImage = drawImage && mask->showMaskGraphic;
        }
        if (hidden || n.alpha <= 0.f) continue;
        if (drawImage) {
            const Color c = DrawColor(n, *image);
            if (c.a > 0.f && tex && image->SliceBorder() > 0 && !image->filled && !image->preserveAspect) {
                im.DrawSliced(r, n, *image, *tex, toPixels, c, clip);
            } else if (c.a > 0.f) {
                const Quad q = ImageQuad(n, *image, tex, toPixels);
                r.Draw(q, im.SpritePaint(q, tex, c), clip);
            }
        }
        if (text) im.DrawText(r, n, *text, toPixels, clip);
    }
    while (!im.masks.empty()) {
        im.freeLayers.push_back(std::move(im.masks.back().layer));
        im.masks.pop_back();
    }
    im.textures.EndFrame();
    im.text.EndFrame();
}

}  // namespace vorna
