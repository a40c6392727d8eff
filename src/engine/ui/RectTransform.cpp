/*
 * Turns anchors, pivot and size delta into rectangles and transforms. RectLayout does the
 * arithmetic against a given parent rectangle; RectTransform finds that rectangle through its
 * owner's parents, up to the fixed root rectangle. Nothing is cached, so a changed layout field
 * shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace vorna {

// Anchors at 0 and 1 in a parent 1080 wide with a sizeDelta of -40 give 1040; equal anchors leave
// just sizeDelta.
Vec2 RectLayout::SizeIn(Vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }

Rect RectLayout::LocalRectIn(Vec2 parentSize) const {
    const Vec2 size = SizeIn(parentSize);
    const Vec2 min = Vec2{-pivot.x * size.x, -pivot.y * size.y};
    return {min, min + size};
}

Vec2 RectLayout::PivotInParent(const Rect& parent) const {
    const Vec2 psize = parent.Size();
    const Vec2 amin = parent.min + anchorMin * psize;
    const Vec2 amax = parent.min + anchorMax * psize;
    return amin + (amax - amin) * pivot + anchoredPosition;
}

Affine2 RectLayout::ToParent(const Rect& parent) const {
    constexpr float kDeg = 3.14159265358979f / 180.f;
    // Turns about the in-plane axes show as a foreshortening; 180 about y is a mirror image.
    const float sx = localScale.x * std::cos(localEulerAngles.y * kDeg);
    const float sy = localScale.y * std::cos(localEulerAngles.x * kDeg);
    // Scale applies first, then rotation, then the move, so the pivot stays fixed while the object
    // turns.
    return Affine2::Translate(PivotInParent(parent)) * Affine2::RotateDegrees(localEulerAngles.z) *
           Affine2::Scale({sx, sy});
}

Rect RectTransform::ParentLocalRect() const {
    const GameObject* parent = owner_ ? owner_->parent() : nullptr;
    return parent ? parent->rect().rect() : RootRect();
}

Rect RectTransform::rect() const { return LocalRectIn(ParentLocalRect().Size()); }

Affine2 RectTransform::LocalToWorld() const {
    const GameObject* parent = owner_ ? owner_->parent() : nullptr;
    // Root space has its origin at the centre; moving it by (540, 960) puts the canvas origin at
    // the bottom left.
    const Affine2 parentToWorld = parent ? parent->rect().LocalToWorld() : Affine2::Translate(kReferenceSize * 0.5f);
    return parentToWorld * ToParent(ParentLocalRect());
}

Vec2 RectTransform::WorldCenter() const { return LocalToWorld().Apply(rect().Center()); }

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
    const Affine2 m = LocalToWorld();
    // A zero scale or a quarter turn about x or y flattens the rectangle, and its matrix has no
    // usable inverse.
    if (std::fabs(m.Determinant()) < 1e-9f) return false;
    return rect().Contains(m.Inverse().Apply(p));
}

Vec3 RectTransform::localPosition() const {
    const Rect parent = ParentLocalRect();
    const Vec2 p = PivotInParent(parent);
    return {p.x, p.y, 0};
}

void RectTransform::SetLocalPosition(Vec3 p) {
    const Vec2 now = PivotInParent(ParentLocalRect());
    // Shifts by the difference, so the anchors stay as they are; z is ignored.
    anchoredPosition = anchoredPosition + (Vec2{p.x, p.y} - now);
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 size) {
    const Vec2 parentSize = ParentLocalRect().Size();
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

}  // namespace vorna
