/*
 * Keeps the tree of scene objects and their components. A parent owns its children through unique
 * pointers, and a change updates the links first and tells the current world afterwards.
 * Activation, new children and new components are reported through dedicated world calls only when
 * the object concerned is already live. The active state is cached against a counter shared by all
 * objects, so a change of parent or active flag has to bump that counter.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace vorna {
namespace {
void Touch() {
    if (World* w = World::current()) w->Touch();
}
}  // namespace

GameObject::GameObject(std::string name_) : name(std::move(name_)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    remember_ = false;
    // Remembered pointers would dangle once the components go.
    found_.clear();
    components_.clear();
    children_.clear();
}

// The cached answer counts while its stamp equals the shared counter. Stamps start at 0 and the
// counter at 1, so the first query computes. After a bump, a query refreshes the ancestors it has
// to ask as well.
bool GameObject::activeInHierarchy() const {
    if (activeAsOf_ != activity_) {
        active_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
        activeAsOf_ = activity_;
    }
    return active_;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Below an inactive parent the effective state stays inactive whichever way the flag flips, so
    // the world is not told.
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    ActivityChanged();
    if (!live_ || !parentActive) return;
    if (World* w = World::current()) {
        if (active)
            w->OnActivated(this);
        else
            w->OnDeactivated(this);
    }
}

// Takes ownership. A child moved between two live parents is live already and is not announced as
// added again.
GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    ActivityChanged();
    children_.push_back(std::move(child));
    GameObject* c = children_.back().get();
    Touch();
    // Under a live parent the child joins the running world at once.
    if (live_ && !c->live_)
        if (World* w = World::current()) w->OnChildAdded(c);
    return c;
}

void GameObject::SetParent(GameObject* newParent) {
    World* w = World::current();
    if (newParent == parent_ || newParent == this) return;
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it == list.end()) return false;
        // The pointer is moved out before the erase, which would otherwise destroy this object.
        self = std::move(*it);
        list.erase(it);
        return true;
    };
    if (parent_) {
        take(parent_->children_);
    } else if (w) {
        if (!take(const_cast<std::vector<std::unique_ptr<GameObject>>&>(w->sceneRoots())))
            take(const_cast<std::vector<std::unique_ptr<GameObject>>&>(w->keptRoots()));
    }
    if (!self) return;
    if (newParent) {
        newParent->AddChild(std::move(self));
    } else {
        parent_ = nullptr;
        ActivityChanged();
        if (w) w->Adopt(std::move(self));
    }
    Touch();
}

std::size_t GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

void GameObject::SetAsLastSibling() {
    if (!parent_) return;
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // Keeps the order of the others: moving B in A, B, C, D gives A, C, D, B.
    std::rotate(it, it + 1, list.end());
    Touch();
}

// Siblings may share a name. For "Panel/Ok", a first Panel without Ok is passed over and the next
// Panel is tried.
GameObject* GameObject::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name != head) continue;
        if (slash == std::string_view::npos) return ch.get();
        if (auto* found = ch->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindInTree(const std::function<bool(const GameObject&)>& match) {
    if (match(*this)) return this;
    for (auto& ch : children_)
        if (GameObject* found = ch->FindInTree(match)) return found;
    return nullptr;
}

GameObject* GameObject::FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                                   const std::function<bool(const GameObject&)>& accept) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& r : roots) {
        if (r->name != head) continue;
        GameObject* o = slash == std::string_view::npos ? r.get() : r->FindChild(path.substr(slash + 1));
        if (o && (!accept || accept(*o))) return o;
    }
    return nullptr;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
    // A remembered null for this component's type would now be wrong.
    found_.clear();
    Component* c = components_.back().get();
    Touch();
    if (live_)
        if (World* w = World::current()) w->OnComponentAdded(c);
    return c;
}

void GameObject::SetLive(bool live) {
    live_ = live;
    for (auto& ch : children_) ch->SetLive(live);
}

}  // namespace vorna
