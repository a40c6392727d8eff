/*
 * Registers the fields of canvases and canvas groups by name with the type registry; neither type
 * has further behaviour here.
 */
#include "engine/ui/Canvas.h"

namespace vorna {

VORNA_REGISTER(Canvas, Component) {
    t.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("inputEnabled", &Canvas::inputEnabled)
        .Field("worldSpace", &Canvas::worldSpace);
}

VORNA_REGISTER(CanvasGroup, Component) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace vorna
