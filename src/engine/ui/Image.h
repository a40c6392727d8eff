// Drawn elements: a graphic has a colour and may take touches; an image shows a sprite
// (or a plain rectangle), optionally filled only in part.
#pragma once

#include "engine/assets/AssetFields.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Graphic : public Component {
    VORNA_COMPONENT(Graphic)
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

template <>
struct EnumNames<FillMethod> {
    static std::vector<std::pair<const char*, FillMethod>> Names() {
        return {{"Horizontal", FillMethod::Horizontal},
                {"Vertical", FillMethod::Vertical},
                {"Radial360", FillMethod::Radial360}};
    }
};

class Image : public Graphic {
    VORNA_COMPONENT(Image)
public:
    Sprite sprite;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    // 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Corner radius in layout units for sprite-less rectangles (0: square corners).
    float cornerRadius = 0;
    // Nine-slice: the sprite's outer band of this many texels keeps its shape while the
    // middle stretches, so rounded panels keep round corners at any size; 0 takes the
    // sprite's own hint, below 0 stretches it whole. `sliceScale` is layout units per
    // texel of that band.
    float sliceBorder = 0;
    float SliceBorder() const { return sliceBorder < 0 ? 0 : sliceBorder > 0 ? sliceBorder : sprite.sliceBorder(); }
    float sliceScale = 1;
    // Backgrounds and panels that touch the canvas's edges reach the window's edges too,
    // at any aspect; everything else stays in the canvas.
    bool fullBleed = false;

    void SetSprite(std::string_view path) { sprite = Resources::LoadSprite(path); }
};

}  // namespace vorna
