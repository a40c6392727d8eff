/*
 * Turns the UI tree into a flat list of draw items in paint order. Build fits the canvas to the
 * target, then visits the nodes by index, adding a node's image, then its text, then the start of
 * its mask. Mask ends are kept on a stack and pushed once the walk has left the mask's subtree.
 * Geometry stays in node units inside a quad, whose toPixels matrix carries it to the screen,
 * while clips are in whole pixels. Text is the exception: it is laid out in pixels and scaled back
 * into node units.
 */
#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace vorna {
namespace {

// Takes the canvas's top left and bottom right corners, because its y runs up while pixel rows run
// down; x0, y0 then come out as the smaller pair.
PixelRect CanvasPixels(const Affine2& m) {
    const Vec2 a = m.Apply({0, RectTransform::kReferenceSize.y});
    const Vec2 b = m.Apply({RectTransform::kReferenceSize.x, 0});
    return {static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), static_cast<int>(std::lround(b.x)),
            static_cast<int>(std::lround(b.y))};
}

// The colour a graphic is drawn with: its own, the press or disabled tint of the control
// on the same object that it shows, and the fade of the groups above.
Color DrawColor(const UiNode& n, const Graphic& g) {
    // The tint needs an exact match with TargetGraphic, so a text beside a button's image keeps
    // its own colour if the image is the target.
    Color c = g.color;
    if (auto* sel = n.object->GetComponent<Selectable>(); sel && sel->enabled() && sel->TargetGraphic() == &g)
        c = c * sel->CurrentTint();
    c.a *= n.alpha;
    return c;
}

// A full-bleed element keeps its place in the column, but the sides it has on the
// canvas's edges move out to the window's. A picture grows evenly instead, so it is cut
// rather than stretched.
// Only those sides leave the canvas: a sheet parked beside it stays out of sight.
Rect FullBleedRect(const UiNode& n, const Image& img, bool sliced, const Rect& window, PixelRect& clip,
                   const DrawList& out) {
    const Affine2& m = n.toWorld;
    // A rotated, sheared or mirrored element has no sides that match the window's, so it keeps its
    // rectangle and the clip it came with. The negated tests also catch NaN.
    if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f || !(m.a > 0) || !(m.d > 0)) return n.rect;
    const Vec2 lo = m.Apply(n.rect.min), hi = m.Apply(n.rect.max);
    const Vec2 ref = RectTransform::kReferenceSize;
    constexpr float kEdge = 0.5f;
    Rect w{lo, hi};
    // Canvas y runs up, pixel rows down.
    if (lo.x <= kEdge && hi.x > kEdge) {
        // Taking the minimum moves the side outward or not at all. A sheet from x -300 to 0
        // touches the left edge but fails hi.x > 0.5, so it is left alone.
        w.min.x = std::min(lo.x, window.min.x);
        clip.x0 = 0;
    }
    if (lo.y <= kEdge && hi.y > kEdge) {
        w.min.y = std::min(lo.y, window.min.y);
        clip.y1 = out.height;
    }
    if (hi.x >= ref.x - kEdge && lo.x < ref.x - kEdge) {
        w.max.x = std::max(hi.x, window.max.x);
        clip.x1 = out.width;
    }
    if (hi.y >= ref.y - kEdge && lo.y < ref.y - kEdge) {
        w.max.y = std::max(hi.y, window.max.y);
        clip.y0 = 0;
    }
    // The larger ratio makes the picture cover w both ways. A 100 by 100 picture whose place
    // widened to 150 by 100 gets k 1.5 and becomes 150 by 150 around the same centre.
    if (!img.sprite.empty() && !sliced && hi.x > lo.x && hi.y > lo.y) {
        const Vec2 size = hi - lo;
        const float k = std::max((w.max.x - w.min.x) / size.x, (w.max.y - w.min.y) / size.y);
        const Vec2 grown = size * k;
        const Vec2 c = w.Center();
        w = {c - grown * 0.5f, c + grown * 0.5f};
    }
    // Back to node units, since ImageQuad applies toWorld again.
    const Affine2 inv = m.Inverse();
    return {inv.Apply(w.min), inv.Apply(w.max)};
}

// Serves both drawn images and mask shapes, so a mask cuts with the same aspect, corners and fill
// as the image beside it shows.
Quad ImageQuad(const UiNode& n, const Rect& rect, const Image& img, const Picture* tex, const Affine2& canvasToPixels) {
    Quad q;
    q.toPixels = canvasToPixels * n.toWorld;
    q.rect = rect;
    if (tex && img.preserveAspect && tex->width() > 0 && tex->height() > 0) {
        // Shrinks the long side, keeping the pivot where it was.
        const Vec2 size = q.rect.Size();
        const Vec2 pivot = n.object->rect().pivot;
        // For a square picture in a 200 by 100 rectangle with pivot 0.5, w is 100 and min.x moves
        // by 50, leaving 50 on both sides. Pivot 0 would keep the left side in place.
        const float spriteRatio = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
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
        // The fill cuts the quad's range instead of squeezing the picture. At 0.25, origin 1
        // starts the range at 0.75; any other origin ends it at 0.25.
        const float f = Clamp01(img.fillAmount);
        switch (img.fillMethod) {
            case FillMethod::Horizontal:
                if (img.fillOrigin == 1)
                    q.s0 = 1 - f;
                else
                    q.s1 = f;
                break;
            case FillMethod::Vertical:
                if (img.fillOrigin == 1)
                    q.t0 = 1 - f;
                else
                    q.t1 = f;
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

// The bands keep their texel size (times sliceScale) while the middle stretches; on a
// rectangle too small for both bands each gets half of it.
SliceMap Slices(const Rect& rect, const Image& img, const Picture& tex) {
    // Needs a rectangle and a picture with sizes above zero, as it divides by both; AddImage and
    // Build check this first. With a 64 by 64 picture, border 16, scale 1 and a 200 by 40
    // rectangle, bx is 0.08, by is 0.4 and the texture bands are 0.25.
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    // Capped at half the picture's shorter side, so that opposite bands cannot overlap in the
    // texture.
    const float b = std::min(img.SliceBorder(), std::min(tw, th) * 0.5f);
    const Vec2 size = rect.Size();
    const float bx = std::min(b * img.sliceScale, size.x * 0.5f) / size.x;
    const float by = std::min(b * img.sliceScale, size.y * 0.5f) / size.y;
    SliceMap m;
    const float s[4] = {0, bx, 1 - bx, 1}, u[4] = {0, b / tw, 1 - b / tw, 1};
    const float t[4] = {0, by, 1 - by, 1}, v[4] = {0, b / th, 1 - b / th, 1};
    std::copy(s, s + 4, m.s);
    std::copy(u, u + 4, m.u);
    std::copy(t, t + 4, m.t);
    std::copy(v, v + 4, m.v);
    return m;
}

DrawItem MaskEnd() {
    DrawItem end;
    end.kind = DrawItem::Kind::MaskEnd;
    return end;
}

// Lives for one Build call and refers to the list being filled, so out.canvas and
// out.canvasToPixels must be set before items are added.
struct Builder {
    TextRenderer& text;
    DrawList& out;
    Rect window;  // the whole target in canvas units

    void Push(DrawItem item) {
        // Images arrive with a clip that FullBleedRect may have widened; the other kinds are held
        // to the canvas here.
        if (item.kind != DrawItem::Kind::Shape && item.kind != DrawItem::Kind::Sliced) item.clip = out.canvas;
        out.items.push_back(item);
    }

    void AddText(const UiNode& n, const Text& t) {
        if (t.text.empty()) return;
        Quad q;
        q.toPixels = out.canvasToPixels * n.toWorld;
        // Laid out at the size it shows, so it stays sharp however it is scaled.
        const float k = std::sqrt(std::fabs(q.toPixels.Determinant()));
        // k is the mean scale from node units to pixels: doubling both ways gives determinant 4
        // and k 2. Positions are divided by k below, so a collapsed node, or a NaN, stops here.
        if (!(k > 1e-4f)) return;
        TextStyle st;
        // Capped while still a float, so that a huge scale cannot overflow the int.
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
        // Must follow the last style field and precede outlineWidth and Render, which read st.
        Accessibility::ScaleText(st);
        const Color fill = DrawColor(n, t);
        Color outline = t.outline;
        outline.a *= n.alpha;
        const bool outlined = outline.a > 0.f;
        // A sixteenth of the letter size, but at least one pixel: size 40 gives 2.5, rounded to 3,
        // and size 10 gives 1. An invisible outline gets 0.
        const int outlineWidth =
            outlined ? std::max(1, static_cast<int>(std::lround(static_cast<float>(st.pixelSize) / 16.f))) : 0;
        const TextBlock& block = text.Render(t.text, st, outlineWidth);
        if (block.width == 0) return;
        // The block's offset counts pixels right and down from the box's top left corner, hence
        // the division by k and the subtraction from max.y.
        const float left = n.rect.min.x + static_cast<float>(block.x) / k;
        const float top = n.rect.max.y - static_cast<float>(block.y) / k;
        q.rect = {{left, top - static_cast<float>(block.height) / k},
                  {left + static_cast<float>(block.width) / k, top}};
        const Affine2& m = q.toPixels;
        // As k squared is the determinant's size, b and c near 0 and a of size k mean that d has
        // size k too: a plain even scale.
        if (std::fabs(m.b) < 1e-5f * k && std::fabs(m.c) < 1e-5f * k && std::fabs(std::fabs(m.a) - k) < 1e-4f * k) {
            // Unrotated: put the bitmap's texels exactly on pixels, so nothing blurs.
            const Vec2 p = m.Apply({q.rect.min.x, q.rect.max.y});
            // Moves the matrix, not the rectangle, so the size is untouched. A top left corner at
            // x 10.3 shifts by -0.3.
            q.toPixels.tx += std::round(p.x) - p.x;
            q.toPixels.ty += std::round(p.y) - p.y;
        }
        DrawItem item;
        item.kind = DrawItem::Kind::Glyphs;
        item.quad = q;
        item.text = &block;
        item.textId = block.serial;
        // Pushed first so that the letters cover it. Both items share one block and quad and
        // differ in colour and the outline flag.
        if (outlined) {
            item.color = outline;
            item.outline = true;
            Push(item);
        }
        item.color = fill;
        item.outline = false;
        Push(item);
    }

    void AddImage(const UiNode& n, const Image& img, const Picture* tex, Color c) {
        // A fill or a kept aspect ratio rules slicing out; the picture is then drawn as one quad.
        const bool sliced = tex && img.SliceBorder() > 0 && !img.filled && !img.preserveAspect;
        DrawItem item;
        // Set before FullBleedRect, which changes just the sides it moves.
        item.clip = out.canvas;
        const Rect rect = img.fullBleed ? FullBleedRect(n, img, sliced, window, item.clip, out) : n.rect;
        item.quad = ImageQuad(n, rect, img, tex, out.canvasToPixels);
        item.color = c;
        item.picture = tex;
        item.pictureVersion = tex ? tex->version() : 0;
        // An empty rectangle stays a Shape, because Slices would divide by zero.
        if (sliced && rect.Size().x > 0 && rect.Size().y > 0) {
            item.kind = DrawItem::Kind::Sliced;
            item.slice = Slices(rect, img, *tex);
        }
        Push(item);
    }
};

}  // namespace

void DrawListBuilder::Build(const World& world, int width, int height, DrawList& out) {
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.items.clear();
    out.canvasToPixels = Renderer::CanvasToPixels(out.width, out.height);
    out.canvas = CanvasPixels(out.canvasToPixels);
    // An empty target ends here with no items, before its matrix is inverted.
    if (out.width == 0 || out.height == 0) return;
    const Affine2 inv = out.canvasToPixels.Inverse();
    // The window's lower left in canvas units comes from the pixel corner at row height, the
    // bottom one.
    const Vec2 a = inv.Apply({0, static_cast<float>(out.height)});
    const Vec2 b = inv.Apply({static_cast<float>(out.width), 0});
    Builder bld{text_, out, {a, b}};

    const std::vector<UiNode> nodes = UiTree::Build(world);
    std::vector<int> openMasks;  // subtree ends of the masks in force
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        // subtreeEnd is the index just past a mask's last descendant. Nested masks can end
        // together, hence the loop: two that both end at 7 are closed before node 7 is drawn, the
        // inner one first.
        while (!openMasks.empty() && i >= openMasks.back()) {
            bld.Push(MaskEnd());
            openMasks.pop_back();
        }
        const UiNode& n = nodes[static_cast<std::size_t>(i)];
        const Image* image = n.object->GetComponent<Image>();
        if (image && !image->enabled()) image = nullptr;
        const Text* text = n.object->GetComponent<Text>();
        if (text && !text->enabled()) text = nullptr;
        const Mask* mask = n.object->GetComponent<Mask>();
        if (mask && !mask->enabled()) mask = nullptr;
        // An unreadable picture draws as a plain rectangle, as an empty sprite does.
        const Picture* tex = image && !image->sprite.empty() ? image->sprite.picture() : nullptr;
        if (tex && (tex->width() <= 0 || tex->height() <= 0)) tex = nullptr;

        // The mask's own graphic and text lie under what it clips, clipped only by the
        // masks around it.
        if (n.alpha > 0.f) {
            // Hiding the mask graphic drops the image but leaves the node's text.
            if (image && (!mask || mask->showMaskGraphic)) {
                const Color c = DrawColor(n, *image);
                if (c.a > 0.f) bld.AddImage(n, *image, tex, c);
            }
            if (text) bld.AddText(n, *text);
        }
        // Outside the alpha test, so a fully faded mask still clips and its begin and end stay
        // paired.
        if (mask) {
            // Shape only: sprite alpha, rounded corners and fill; colour ignored.
            DrawItem m;
            m.kind = DrawItem::Kind::MaskBegin;
            if (image) {
                // Takes n.rect, so a full-bleed image still masks with its unwidened rectangle.
                m.quad = ImageQuad(n, n.rect, *image, tex, out.canvasToPixels);
                m.picture = tex;
                m.pictureVersion = tex ? tex->version() : 0;
            } else {
                m.quad.toPixels = out.canvasToPixels * n.toWorld;
                m.quad.rect = n.rect;
            }
            bld.Push(m);
            openMasks.push_back(n.subtreeEnd);
        }
    }
    // Closes the masks whose subtree runs to the last node, which no later node would end.
    while (!openMasks.empty()) {
        bld.Push(MaskEnd());
        openMasks.pop_back();
    }
}

}  // namespace vorna
