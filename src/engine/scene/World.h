// The running game: the open scene and the objects kept across loads, the frame loop,
// deferred destruction, scene changes at the end of a frame, and the sequence scheduler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Sequence.h"

namespace vorna {

class World {
public:
    // Builds the root objects of a scene by name; false with a message when it cannot.
    using SceneBuilder =
        std::function<bool(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots, std::string& error)>;
    using FrameHook = std::function<void()>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this process; null when none runs.
    static World* current() { return current_; }

    // --- scenes
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // Replaces the open scene now. On failure the open scene stays and the error is logged.
    bool LoadScene(std::string_view name, std::string* error = nullptr);
    // Replaces the open scene at the end of the current frame.
    void RequestLoad(std::string name) { pendingLoad_ = std::move(name); }
    bool HasPendingLoad() const { return !pendingLoad_.empty(); }
    const std::string& sceneName() const { return sceneName_; }
    // Installs objects built elsewhere as the open scene (tests, demo scenes).
    void InstallScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots);

    // --- objects
    // A new live object in the open scene (or under `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Makes a built object live: under `parent`, or a root of the open scene.
    GameObject* Adopt(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<GameObject>>& keptRoots() const { return keptRoots_; }
    // Every object, open scene first then the kept ones, parents before children.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // By path from a root ("Canvas/Panel/Ok") or by a name; inactive ones only if asked.
    GameObject* Find(std::string_view pathOrName, bool includeInactive = false) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // --- frame loop
    void Step(double dt);
    // Run before the updates of each frame (input) and after them (layout, drawing state).
    void AddEarlyHook(FrameHook hook) { earlyHooks_.push_back(std::move(hook)); }
    void AddLateHook(FrameHook hook) { lateHooks_.push_back(std::move(hook)); }

    // --- application notifications
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // --- sequences
    SequenceHandle StartSequence(Component* owner, Sequence sequence, bool endsWithDeactivation);
    void StopSequence(SequenceHandle handle);
    enum class Kinds { All, Sequences, Invokes };
    void StopSequencesOf(const Component* owner, Kinds kinds = Kinds::All);
    std::size_t runningSequences() const;

    // --- life cycle, used by objects and components
    void OnActivated(GameObject* object);
    void OnChildAdded(GameObject* child);
    void OnDeactivated(GameObject* object);
    void OnComponentAdded(Component* component);
    void OnComponentEnabled(Component* component, bool enabled);
    void Touch() { ++structureVersion_; }

private:
    struct RunningSequence {
        SequenceHandle id;
        Ref<Component> owner;
        Sequence::Handle handle;
        bool endsWithDeactivation;
        bool stopped = false;
    };

    void AwakeTree(GameObject* root);
    void AwakeComponent(Component* c);
    void RunPendingStarts();
    void RunSequences();
    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void CallDestroyHooks(GameObject* object);
    void DisableTree(GameObject* object);
    void Disable(Component* c);
    // Switched off, told it is destroyed, its sequences stopped.
    void Retire(Component* c);
    const std::vector<Component*>& ComponentSnapshot();

    static inline World* current_ = nullptr;

    SceneBuilder builder_;
    std::string sceneName_;
    std::string pendingLoad_;
    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> keptRoots_;

    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct Delayed {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;

    std::vector<RunningSequence> sequences_;
    SequenceHandle nextSequence_ = 1;
    SequenceHandle runningNow_ = 0;

    std::vector<FrameHook> earlyHooks_, lateHooks_;
    std::vector<Component*> snapshot_;
    std::uint64_t structureVersion_ = 1, snapshotVersion_ = 0;
    bool quitRequested_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (found || o.pendingDestroy() || (!includeInactive && !o.activeInHierarchy())) return;
        found = o.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> all;
    ForEachObject([&](GameObject& o) {
        if (o.pendingDestroy() || (!includeInactive && !o.activeInHierarchy())) return;
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
    });
    return all;
}

// Shorthands for game code.
inline World& TheWorld() { return *World::current(); }

// The single-instance rule: the first live component keeps `instance` and survives loads;
// a later one destroys its own object. Returns whether `self` is the instance.
template <class T>
bool ClaimSingleInstance(T* self, Ref<T>& instance, bool keepOnLoad = true) {
    if (T* live = instance.get(); live && live != self) {
        TheWorld().Destroy(self->gameObject());
        return false;
    }
    instance = self;
    if (keepOnLoad) TheWorld().DontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace vorna
