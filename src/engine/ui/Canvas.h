// A canvas roots a tree of interface elements; its input switch turns hit-testing of its
// tree off and on. A canvas group fades its tree and can stop it taking touches.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Canvas : public Component {
    VORNA_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    // Off: taps pass through this canvas to whatever lies below it.
    bool inputEnabled = true;
    // Laid out as a panel in the scene rather than over the whole screen, so its size
    // follows the screen's shape only when a component sets it.
    bool worldSpace = false;
    void SetInputEnabled(bool on) { inputEnabled = on; }
};

class CanvasGroup : public Component {
    VORNA_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace vorna
