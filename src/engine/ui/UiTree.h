// The interface flattened in drawing order: canvases by sorting order, then each tree
// parents first. Drawing and hit-testing both walk this one list, so a finger meets
// exactly what the player sees on top.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace vorna {

class GameObject;
class World;

struct UiNode {
    GameObject* object = nullptr;
    Affine2 toWorld;           // object space -> canvas space
    Rect rect;                 // in object space
    float alpha = 1;           // product of the canvas groups above
    bool inputEnabled = true;  // nearest canvas takes input and no group blocks touches
    bool groupInteractable = true;
    int mask = -1;       // index of the nearest enclosing node with an active mask
    int subtreeEnd = 0;  // one past the last node of this object's subtree
};

class UiTree {
public:
    static std::vector<UiNode> Build(const World& world);
    // The top-most object whose graphic takes touches at this canvas point, or null.
    static GameObject* HitTest(const std::vector<UiNode>& nodes, Vec2 point);
};

}  // namespace vorna
