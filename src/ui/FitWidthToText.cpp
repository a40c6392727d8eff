/*
 * Re-measures only when the text or its box width has changed. The initial width of -1 makes the
 * first pass measure even an empty text.
 */
#include "ui/FitWidthToText.h"

#include "engine/render/TextMeasure.h"

namespace vorna {

VORNA_REGISTER(FitWidthToText, Component) {
    t.Field("text", &FitWidthToText::text).Field("margin", &FitWidthToText::margin);
}

void FitWidthToText::LateUpdate() {
    const Text* t = text.get();
    if (!t) return;
    const float box = t->rect().rect().Size().x;
    if (t->text == measured_ && box == measuredFor_) return;  // measuring lays the text out
    measured_ = t->text;
    measuredFor_ = box;
    rect().sizeDelta.x = MeasureTextWidth(*t) + margin;
}

}  // namespace vorna
