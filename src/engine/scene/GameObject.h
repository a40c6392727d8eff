// A scene object: name, tag, active flag, a place in the hierarchy, a layout rectangle and
// its components. Owned by its parent (or by the scene, for roots).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace vorna {

class Component;
class World;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag;

    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // Moves this object under another parent (null: a root of the open scene).
    void SetParent(GameObject* newParent);
    std::size_t SiblingIndex() const;
    void SetAsLastSibling();
    // A child by name or by a path of names below this object.
    GameObject* FindChild(std::string_view path) const;
    // The first object of this subtree, parents before children, that `match` accepts.
    GameObject* FindInTree(const std::function<bool(const GameObject&)>& match);
    // An object by a path whose first name is one of `roots` ("Canvas/Panel/Ok"); with
    // `accept`, the first such object it accepts.
    static GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                                  const std::function<bool(const GameObject&)>& accept = nullptr);
    // Names from the root down, joined by '/'.
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component that is a T. Remembered per type until the components change:
    // the interface asks each object for the same few types every frame, and a miss would
    // otherwise cost a failed cast per component.
    template <class T>
    T* GetComponent() const {
        using Bare = std::remove_cv_t<T>;
        const std::type_info* type = &typeid(Bare);
        if (remember_)
            for (const Found& f : found_)
                if (f.type == type) return static_cast<Bare*>(f.component);
        Bare* t = nullptr;
        for (auto& c : components_)
            if ((t = dynamic_cast<Bare*>(c.get()))) break;
        if (remember_) found_.push_back({type, t});
        return t;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // Live: part of the running world (hooks fire). Objects being built are not yet live.
    bool isLive() const { return live_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    bool keepOnLoad() const { return keepOnLoad_; }

    // The scene data this object was built from, so effect templates can be copied.
    std::shared_ptr<const void> source;

private:
    friend class World;
    void SetLive(bool live);

    RectTransform rect_{this};
    bool activeSelf_ = true;
    // activeInHierarchy, remembered until an object anywhere is (de)activated or moved:
    // every component asks it twice a frame, and asking walks up to the root.
    static inline std::uint64_t activity_ = 1;
    mutable std::uint64_t activeAsOf_ = 0;
    mutable bool active_ = false;
    static void ActivityChanged() { ++activity_; }
    bool live_ = false;
    bool pendingDestroy_ = false;
    bool keepOnLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Found {
        const std::type_info* type;
        void* component;  // a T*, or null: none is
    };
    mutable std::vector<Found> found_;  // forgotten whenever components_ changes
    bool remember_ = true;              // not while the components are being destroyed
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace vorna
