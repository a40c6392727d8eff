// Layout rectangle of an object: anchors in the parent's rectangle, a pivot, an anchored
// position, a size delta, and a local rotation and scale. Y grows upwards, in reference
// canvas units (1080 x 1920).
#pragma once

#include "engine/core/Math.h"

namespace vorna {

class GameObject;

struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localEulerAngles{0, 0, 0};  // z turns in the screen plane; y = 180 mirrors
    Vec3 localScale{1, 1, 1};

    // Size of this rectangle inside a parent rectangle of the given size.
    Vec2 SizeIn(Vec2 parentSize) const;
    // This rectangle in its own space: the pivot at the origin.
    Rect LocalRectIn(Vec2 parentSize) const;
    // Position of the pivot in the parent's own space (parent pivot at the origin).
    Vec2 PivotInParent(const Rect& parentLocalRect) const;
    // Maps this object's space into the parent's space.
    Affine2 ToParent(const Rect& parentLocalRect) const;
};

class RectTransform : public RectLayout {
public:
    explicit RectTransform(GameObject* owner) : owner_(owner) {}
    RectTransform& operator=(const RectLayout& l) {
        RectLayout::operator=(l);
        return *this;
    }

    // The rectangle in this object's space (pivot at the origin).
    Rect rect() const;
    // Maps this object's space into canvas space (bottom-left origin, y up).
    Affine2 LocalToWorld() const;
    Vec2 WorldCenter() const;
    bool ContainsWorldPoint(Vec2 p) const;

    // The pivot relative to the parent's pivot, as the engine's "local position".
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    void SetSizeWithCurrentAnchors(Vec2 size);

    GameObject* owner() const { return owner_; }

    // The rectangle every root object is laid out in.
    static constexpr Vec2 kReferenceSize{1080, 1920};
    static Rect RootRect() {
        return {{-kReferenceSize.x / 2, -kReferenceSize.y / 2}, {kReferenceSize.x / 2, kReferenceSize.y / 2}};
    }

private:
    Rect ParentLocalRect() const;
    GameObject* owner_;
};

}  // namespace vorna
