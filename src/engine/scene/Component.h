// Base of every behaviour attached to a scene object, with the engine's life-cycle hooks,
// timed sequences and scheduled calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace vorna {

struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    RectTransform& rect() const { return owner_->rect(); }
    const std::string& name() const { return owner_->name; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

    // Hooks, in the order the engine calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // A requested scene change was refused (the scene could not be loaded): this scene
    // stays open, and whatever was on the way out must leave the player a usable screen.
    virtual void OnSceneLoadRefused(const std::string& /*scene*/) {}

    // Reflection: set for classes registered with VORNA_COMPONENT.
    virtual const TypeInfo* Type() const { return nullptr; }
    std::string TypeName() const;

    // A sequence runs on the main thread until it ends, its handle is stopped, or this
    // component is destroyed or its object deactivated.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Calls `action` after `seconds` (never before the next frame), unless this component
    // is destroyed first. Unlike sequences, deactivation does not cancel it.
    SequenceHandle Invoke(std::function<void()> action, float seconds);
    // Calls a bound operation of this component by name after `seconds`.
    SequenceHandle Invoke(std::string_view operation, float seconds);
    void InvokeRepeating(std::function<void()> action, float delay, float period);
    void CancelInvoke();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyCalled_ = false;
};

}  // namespace vorna
