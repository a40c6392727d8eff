/*
 * Compares what two frames draw, field by field and without tolerance, and measures how far a
 * nine-slice picture is shrunk. Any difference in a compared field makes two items unequal.
 */
#include "engine/render/DrawList.h"

#include "engine/assets/Resources.h"

namespace vorna {

bool operator==(const Affine2& a, const Affine2& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool operator==(const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; }

bool operator==(const Quad& a, const Quad& b) {
    return a.toPixels == b.toPixels && a.rect == b.rect && a.s0 == b.s0 && a.s1 == b.s1 && a.t0 == b.t0 &&
           a.t1 == b.t1 && a.cornerRadius == b.cornerRadius && a.radial == b.radial &&
           a.radialOrigin == b.radialOrigin && a.radialClockwise == b.radialClockwise &&
           a.radialAmount == b.radialAmount;
}

// Pictures and text blocks are compared by address, so pictureVersion and textId reveal new
// content at the same address.
bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && clip == o.clip && quad == o.quad && color == o.color && picture == o.picture &&
           pictureVersion == o.pictureVersion && text == o.text && outline == o.outline && textId == o.textId &&
           slice == o.slice;
}

// Texels per pixel of a nine-slice picture: its corner band's, whose texels keep their size.
float SliceMinification(const Quad& q, const SliceMap& m, int texWidth, int texHeight) {
    // Stretches the corner band to the size the whole texture would have at the band's scale. A
    // 200-wide rectangle with ds 0.1 and du 0.25 shows a quarter of the texture on 20 units, so
    // the whole spans 80.
    Quad band = q;
    const float du = m.u[1] - m.u[0], ds = m.s[1] - m.s[0];
    const float dv = m.v[1] - m.v[0], dt = m.t[1] - m.t[0];
    const Vec2 size = q.rect.Size();
    if (du > 0 && ds > 0) band.rect.max.x = band.rect.min.x + size.x * ds / du;
    if (dv > 0 && dt > 0) band.rect.max.y = band.rect.min.y + size.y * dt / dv;
    return Rasterizer::Minification(band, texWidth, texHeight);
}

}  // namespace vorna
