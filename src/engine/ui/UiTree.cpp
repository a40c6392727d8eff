/*
 * Flattens the active objects into one list, parents before children, and finds the topmost
 * touchable graphic at a point. Build sorts the roots and walks down from them, passing on
 * transform, alpha, input state and mask, so a node already holds its inherited values. HitTest
 * reads the same list backwards. The nodes keep plain object pointers, so a list must not outlive
 * its objects.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <climits>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

namespace vorna {
namespace {

struct Walker {
    std::vector<UiNode>& out;

    void Visit(GameObject* o, const Affine2& parentToWorld, const Rect& parentRect, float alpha, bool input,
               bool interactable, int mask) {
        if (!o->activeSelf()) return;
        const Affine2 toWorld = parentToWorld * o->rect().ToParent(parentRect);
        const Rect rect = o->rect().LocalRectIn(parentRect.Size());
        // A canvas replaces the inherited input state, whereas a group can only narrow it.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->enabled()) input = canvas->inputEnabled;
        if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled()) {
            alpha *= group->alpha;
            input = input && group->blocksRaycasts;
            interactable = interactable && group->interactable;
        }
        const int index = static_cast<int>(out.size());
        out.push_back({o, toWorld, rect, alpha, input, interactable, mask, 0});
        auto* m = o->GetComponent<Mask>();
        // Masks are list indices, -1 for none. The mask's own node keeps the outer mask, so nested
        // masks form a chain.
        const int childMask = (m && m->enabled()) ? index : mask;
        for (auto& ch : o->children()) Visit(ch.get(), toWorld, rect, alpha, input, interactable, childMask);
        // Known only after the children are added: the subtree is the range from index up to, but
        // not including, subtreeEnd. It is looked up by index because growth may have moved the
        // nodes.
        out[static_cast<std::size_t>(index)].subtreeEnd = static_cast<int>(out.size());
    }
};

int SortKey(const GameObject& root) {
    if (auto* c = root.GetComponent<Canvas>()) return c->sortingOrder;
    return INT_MIN;  // objects outside any canvas lie under the interface
}

}  // namespace

std::vector<UiNode> UiTree::Build(const World& world) {
    std::vector<GameObject*> roots;
    for (auto& r : world.sceneRoots()) roots.push_back(r.get());
    for (auto& r : world.keptRoots()) roots.push_back(r.get());
    // A stable sort keeps roots of equal order in sequence, with kept roots after scene roots and
    // therefore hit first.
    std::stable_sort(roots.begin(), roots.end(),
                     [](GameObject* a, GameObject* b) { return SortKey(*a) < SortKey(*b); });
    std::vector<UiNode> nodes;
    nodes.reserve(256);
    Walker w{nodes};
    const Affine2 rootToWorld = Affine2::Translate(RectTransform::kReferenceSize * 0.5f);
    for (GameObject* r : roots) w.Visit(r, rootToWorld, RectTransform::RootRect(), 1, true, true, -1);
    return nodes;
}

GameObject* UiTree::HitTest(const std::vector<UiNode>& nodes, Vec2 point) {
    auto inside = [&](const UiNode& n) {
        if (std::fabs(n.toWorld.Determinant()) < 1e-9f) return false;
        return n.rect.Contains(n.toWorld.Inverse().Apply(point));
    };
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const UiNode& n = nodes[i];
        if (!n.inputEnabled) continue;
        auto* g = n.object->GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (!inside(n)) continue;
        bool clipped = false;
        // Follows the chain outwards; a point outside one enclosing mask's rectangle rules the
        // node out, and the search goes on to nodes beneath.
        for (int m = n.mask; m >= 0; m = nodes[static_cast<std::size_t>(m)].mask)
            if (!inside(nodes[static_cast<std::size_t>(m)])) {
                clipped = true;
                break;
            }
        if (!clipped) return n.object;
    }
    return nullptr;
}

}  // namespace vorna
