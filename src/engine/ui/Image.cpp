/*
 * Registers Graphic and Image with their base types and pairs their members with names. Image
 * lists just what it adds; the shared colour and raycastTarget are listed once, under Graphic, so
 * a new member needs its entry here too.
 */
#include "engine/ui/Image.h"

namespace vorna {

VORNA_REGISTER(Graphic, Component) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

VORNA_REGISTER(Image, Graphic) {
    t.Field("sprite", &Image::sprite)
        .Field("filled", &Image::filled)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("sliceBorder", &Image::sliceBorder)
        .Field("sliceScale", &Image::sliceScale)
        .Field("fullBleed", &Image::fullBleed);
}

}  // namespace vorna
