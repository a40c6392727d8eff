/*
 * Drives game objects from their first Awake to their release, and resumes their sequences in
 * between. A scene's roots come from the builder, are installed and woken as trees, and their
 * components queue for Start. Step then advances time, runs starts, updates, sequences and late
 * updates, and only after those carries out the queued destruction and a requested scene change.
 * Hooks can call back into the world at almost any point, so per-component flags keep them from
 * running twice, Refs let queues notice freed objects, and Touch marks the cached component list
 * as stale after a structural change.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"

namespace vorna {
namespace {

// Flattens the tree, parents before children, so callers can run hooks over a fixed list while
// those hooks add children. Objects added meanwhile are not in the list.
void CollectTree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto& ch : o->children()) CollectTree(ch.get(), out);
}

void VisitTree(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    // Index loop: a visitor may append children.
    for (std::size_t i = 0; i < o.children().size(); ++i) VisitTree(*o.children()[i], fn);
}

}  // namespace

// The first world becomes the current one; a second one built while it exists does not replace it,
// and the destructor clears the pointer only if it is its own.
World::World() {
    if (!current_) current_ = this;
}

World::~World() {
    // Sequence frames go before the objects, because their locals may refer to components. The
    // current pointer is cleared last, so destructors run by these clears can still reach the
    // world.
    for (auto& s : sequences_) s.handle.destroy();
    sequences_.clear();
    sceneRoots_.clear();
    keptRoots_.clear();
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- scenes

bool World::LoadScene(std::string_view name, std::string* error) {
    // The builder fills a local list, so a failed build leaves the open scene untouched and any
    // half-built roots are freed on return.
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string message = builder_ ? "" : "no scene source";
    if (builder_ && builder_(name, roots, message)) {
        InstallScene(std::string(name), std::move(roots));
        return true;
    }
    Log::Error("Scene \"" + std::string(name) + "\" could not be loaded: " + message);
    if (error) *error = message;
    return false;
}

void World::InstallScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots) {
    // Objects marked to survive move out of the old scene first.
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end();) {
        // An object already marked for destruction is not carried over, even if it was to be kept;
        // it goes with the old scene.
        if ((*it)->keepOnLoad_ && !(*it)->pendingDestroy_) {
            keptRoots_.push_back(std::move(*it));
            it = sceneRoots_.erase(it);
        } else {
            ++it;
        }
    }
    // The old roots are held aside, so searches made by destroy hooks no longer find them. All
    // hooks run before anything is freed, so an OnDestroy can still use objects under another old
    // root.
    auto old = std::move(sceneRoots_);
    sceneRoots_.clear();
    for (auto& r : old) CallDestroyHooks(r.get());
    old.clear();
    // Components freed with the old scene now leave empty Refs in the start queue. Entries of kept
    // objects stay and still get their Start.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
                        pendingStart_.end());

    sceneName_ = std::move(name);
    sceneRoots_ = std::move(roots);
    // Every root is linked and live before the first Awake below, so an Awake can look up objects
    // that come later in the scene.
    for (auto& r : sceneRoots_) {
        r->parent_ = nullptr;
        GameObject::ActivityChanged();
        r->SetLive(true);
    }
    Touch();
    // First phase for every active object in scene order, then the second phase.
    std::vector<GameObject*> roots_now;
    // Plain pointers are copied because an Awake may create new roots and make sceneRoots_
    // reallocate. Such new roots are woken by Adopt, not by this loop.
    for (auto& r : sceneRoots_) roots_now.push_back(r.get());
    for (GameObject* r : roots_now) AwakeTree(r);
    RunPendingStarts();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    // A child joins the world with its parent (at once under a live one).
    if (parent) return parent->AddChild(std::move(object));
    GameObject* o = object.get();
    o->parent_ = nullptr;
    GameObject::ActivityChanged();
    sceneRoots_.push_back(std::move(object));
    Touch();
    if (!o->live_) {
        o->SetLive(true);
        if (o->activeInHierarchy()) AwakeTree(o);
    }
    return o;
}

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // A delayed request only records a due time: a delay of 2 asked for at time 10 is due at 12.
    // Until then the object is not marked, so it stays active and can be found.
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<GameObject>(object), Time::time() + delay});
        return;
    }
    // The mark hides the object from searches at once and makes repeated requests harmless, while
    // its memory stays valid until ProcessDestroys.
    if (object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    // There is no mark for components, so one may be queued twice; the second Ref is empty by the
    // time it is reached and is skipped.
    if (component) componentDestroyQueue_.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The kept list holds roots only, so a child has to leave its parent first.
    if (object->parent_) object->SetParent(nullptr);
    object->keepOnLoad_ = true;
    // Move now so the open scene's lists never hold it past this frame's load.
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& p) { return p.get() == object; });
    if (it != sceneRoots_.end()) {
        keptRoots_.push_back(std::move(*it));
        sceneRoots_.erase(it);
        Touch();
    }
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // Sizes are read again on each turn, so roots appended by the visitor are visited too.
    for (std::size_t i = 0; i < sceneRoots_.size(); ++i) VisitTree(*sceneRoots_[i], fn);
    for (std::size_t i = 0; i < keptRoots_.size(); ++i) VisitTree(*keptRoots_[i], fn);
}

GameObject* World::Find(std::string_view path, bool includeInactive) const {
    auto usable = [&](const GameObject& o) { return !o.pendingDestroy_ && (includeInactive || o.activeInHierarchy()); };
    // With a slash the text is a path from a root; without one it is a name matched at any depth.
    // "Panel/Ok" therefore needs a root called Panel, while "Ok" gives the first such object in
    // visiting order, open scene before kept objects.
    if (path.find('/') != std::string_view::npos) {
        for (const auto* list : {&sceneRoots_, &keptRoots_})
            if (GameObject* o = GameObject::FindByPath(*list, path, usable)) return o;
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.name == path && usable(o)) found = &o;
    });
    return found;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> all;
    ForEachObject([&](GameObject& o) {
        if (o.tag == tag && o.activeInHierarchy() && !o.pendingDestroy_) all.push_back(&o);
    });
    return all;
}

// ---------------------------------------------------------------- life cycle

void World::AwakeComponent(Component* c) {
    // Each phase has its own flag, set before its hook, so re-entry cannot repeat it. Awake runs
    // once, even on a disabled component. The enabled state is read after Awake, which may have
    // changed it.
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (c->enabled_ && !c->enableCalled_ && c->owner_->activeInHierarchy()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
    // May queue the same component more than once, for instance when its object is switched off
    // and on before Start; RunPendingStarts skips those already started.
    if (!c->started_) pendingStart_.emplace_back(c);
}

void World::AwakeTree(GameObject* root) {
    std::vector<GameObject*> objects;
    CollectTree(root, objects);
    for (GameObject* o : objects) {
        // Checked when the object is reached, since an earlier Awake may have switched it off.
        // Skipped objects are woken through OnActivated later.
        if (!o->activeInHierarchy()) continue;
        // Index loop: Awake may add components to its own object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) AwakeComponent(o->components_[i].get());
    }
}

void World::OnActivated(GameObject* object) { AwakeTree(object); }

void World::OnChildAdded(GameObject* child) {
    child->SetLive(true);
    if (child->activeInHierarchy()) AwakeTree(child);
}

void World::OnDeactivated(GameObject* object) { DisableTree(object); }

void World::Disable(Component* c) {
    // Pairs each OnDisable with an earlier OnEnable. Clearing the flag before the hook makes a
    // nested call do nothing.
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
}

void World::Retire(Component* c) {
    Disable(c);
    // OnDestroy goes only to components that had their Awake; one whose object was never active is
    // released without it.
    if (!c->destroyCalled_ && c->awoken_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
    }
    StopSequencesOf(c);
}

void World::DisableTree(GameObject* object) {
    std::vector<GameObject*> objects;
    CollectTree(object, objects);
    for (GameObject* o : objects)
        for (auto& c : o->components_) Disable(c.get());
}

void World::OnComponentAdded(Component* c) {
    // On an inactive object nothing happens yet; the component is woken with the object.
    if (c->owner_->activeInHierarchy()) AwakeComponent(c);
}

void World::OnComponentEnabled(Component* c, bool enabled) {
    // Before Awake a change of the enabled state needs no hook, because AwakeComponent reads that
    // state itself.
    if (!c->owner_->activeInHierarchy() || !c->awoken_) return;
    if (enabled && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
        if (!c->started_) pendingStart_.emplace_back(c);
    } else if (!enabled) {
        Disable(c);
    }
}

void World::RunPendingStarts() {
    // Index loop: a Start may activate objects whose components queue up behind it.
    std::vector<Ref<Component>> waiting;
    // With A and B queued, if A's Start activates C, the queue grows to A, B, C and C starts in
    // this same pass. Disabled or inactive components are carried over to the next pass; those
    // already started, freed or on an object marked for destruction are dropped.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_) continue;
        if (c->owner_->pendingDestroy_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.emplace_back(c);
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    pendingStart_ = std::move(waiting);
}

void World::CallDestroyHooks(GameObject* object) {
    // An object that is not live has no hooks to run, which also keeps a second call from
    // repeating them.
    if (!object->live_) return;
    std::vector<GameObject*> objects;
    CollectTree(object, objects);
    // Every part is switched off before any is told it is destroyed.
    DisableTree(object);
    for (GameObject* o : objects)
        for (auto& c : o->components_) Retire(c.get());
    object->SetLive(false);
}

void World::DestroyNow(GameObject* object) {
    CallDestroyHooks(object);
    // The parent is read after the hooks, which still saw the object in its place. Erasing the
    // owning pointer frees the whole subtree.
    if (GameObject* p = object->parent_) {
        auto& list = p->children_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& q) { return q.get() == object; }), list.end());
    } else {
        for (auto* list : {&sceneRoots_, &keptRoots_})
            list->erase(std::remove_if(list->begin(), list->end(), [&](auto& q) { return q.get() == object; }),
                        list->end());
    }
    // Without this the cached snapshot would keep pointers to the freed components.
    Touch();
}

void World::ProcessDestroys() {
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (!it->object) {
            // Something else freed the object before its time came.
            it = delayedDestroy_.erase(it);
        } else if (Time::time() + 1e-7 >= it->at) {
            Destroy(it->object.get());
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy hooks may queue more destruction: drain until quiet.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Each batch is moved out first, since hooks append to the queue while the batch is
        // walked. A child whose parent went earlier in the batch shows up as an empty Ref.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            Retire(c);
            GameObject* owner = c->owner_;
            owner->found_.clear();
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& q) { return q.get() == c; }), list.end());
            owner->found_.clear();  // a destructor may have looked
            Touch();
        }
    }
}

// ---------------------------------------------------------------- frame

const std::vector<Component*>& World::ComponentSnapshot() {
    // The versions start at 1 and 0, so the first call builds the list. It includes inactive and
    // unstarted components; callers filter.
    if (snapshotVersion_ != structureVersion_) {
        snapshot_.clear();
        ForEachObject([&](GameObject& o) {
            for (auto& c : o.components()) snapshot_.push_back(c.get());
        });
        snapshotVersion_ = structureVersion_;
    }
    return snapshot_;
}

void World::Step(double dt) {
    // Time moves first, so hooks, updates and sequences of this frame all see the same new time.
    Time::Advance(dt);
    MainThreadQueue::RunPending();
    for (auto& hook : earlyHooks_) hook();
    RunPendingStarts();
    {
        // A copy: updates may change the structure; destruction is deferred, so the
        // pointers stay valid for the whole frame.
        const std::vector<Component*> comps = ComponentSnapshot();
        // State is tested just before each call, because an earlier Update may have disabled a
        // later component. Components created during this loop are not in the copy and get their
        // first Update next frame.
        for (Component* c : comps)
            if (c->started_ && c->isActiveAndEnabled()) c->Update();
        RunSequences();
        for (Component* c : comps)
            if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (auto& hook : lateHooks_) hook();
    // Comes after the late hooks, which can still use objects destroyed this frame, and before the
    // load, so those objects are gone when the new scene wakes.
    ProcessDestroys();
    if (!pendingLoad_.empty()) {
        // The request is taken out before loading, so a RequestLoad made by the new scene's Awake
        // is kept for the next frame.
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        if (!LoadScene(name))
            for (Component* c : std::vector<Component*>(ComponentSnapshot()))
                if (c->isActiveAndEnabled() && c->awoken_) c->OnSceneLoadRefused(name);
    }
}

// ---------------------------------------------------------------- notifications

void World::NotifyPause(bool paused) {
    // Iterates over a copy because a handler may change the structure and cause the cached list to
    // be rebuilt. Components that are awake but not yet started are told as well.
    for (Component* c : std::vector<Component*>(ComponentSnapshot()))
        if (c->isActiveAndEnabled() && c->awoken_) c->OnApplicationPause(paused);
}

void World::NotifyFocus(bool focused) {
    for (Component* c : std::vector<Component*>(ComponentSnapshot()))
        if (c->isActiveAndEnabled() && c->awoken_) c->OnApplicationFocus(focused);
}

void World::NotifyQuit() {
    for (Component* c : std::vector<Component*>(ComponentSnapshot()))
        if (c->isActiveAndEnabled() && c->awoken_) c->OnApplicationQuit();
    quitRequested_ = true;
}

// ---------------------------------------------------------------- sequences

SequenceHandle World::StartSequence(Component* owner, Sequence sequence, bool endsWithDeactivation) {
    // Ownership of the frame passes to this function, so each path below must either destroy it or
    // store it in the list.
    Sequence::Handle h = sequence.Release();
    if (!h) return 0;
    // Only sequences that end with deactivation need an active object; the other kind may start on
    // an inactive one.
    if (!owner || (endsWithDeactivation && !owner->gameObject()->activeInHierarchy())) {
        Log::Warning("a sequence cannot start on an inactive object: " +
                     (owner ? owner->gameObject()->Path() : std::string("none")));
        h.destroy();
        return 0;
    }
    const SequenceHandle id = nextSequence_++;
    // Runs at once up to its first wait, as a caller expects.
    const SequenceHandle outer = runningNow_;
    runningNow_ = id;
    h.resume();
    runningNow_ = outer;
    // Finished without waiting, so it never enters the list. The caller still gets a non-zero id,
    // and stopping it later does nothing.
    if (h.done()) {
        h.destroy();
        return id;
    }
    sequences_.push_back({id, Ref<Component>(owner), h, endsWithDeactivation});
    return id;
}

void World::StopSequence(SequenceHandle id) {
    // Only marks the entry, so a sequence may stop itself; RunSequences frees the frame later.
    for (auto& s : sequences_)
        if (s.id == id) s.stopped = true;
}

void World::StopSequencesOf(const Component* owner, Kinds kinds) {
    for (auto& s : sequences_) {
        if (s.owner.get() != owner) continue;
        // The deactivation flag tells the two kinds apart: set for Sequences, clear for Invokes.
        if (kinds == Kinds::Sequences && !s.endsWithDeactivation) continue;
        if (kinds == Kinds::Invokes && s.endsWithDeactivation) continue;
        s.stopped = true;
    }
    // An owner going away: its frames are freed now, unless one is running.
    if (kinds == Kinds::All && runningNow_ == 0) {
        for (auto it = sequences_.begin(); it != sequences_.end();) {
            if (it->stopped && it->id != runningNow_ && it->owner.get() == owner) {
                it->handle.destroy();
                it = sequences_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::size_t World::runningSequences() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s.stopped; }));
}

void World::RunSequences() {
    const double now = Time::time();
    const std::uint64_t frame = Time::frameCount();
    // Index loop: a step may start new sequences, which wait for the next frame.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
        auto& s = sequences_[i];
        if (s.stopped) continue;
        Component* owner = s.owner.get();
        // An owner that is freed or leaving ends its sequence here, before the frame can resume
        // and touch it.
        if (!owner || owner->gameObject()->pendingDestroy() ||
            (s.endsWithDeactivation && !owner->gameObject()->activeInHierarchy())) {
            s.stopped = true;
            continue;
        }
        if (!s.handle.promise().Ready(now, frame)) continue;
        // Copied out because the step may start a sequence, and the list growing would leave `s`
        // dangling.
        const SequenceHandle id = s.id;
        Sequence::Handle h = s.handle;
        runningNow_ = id;
        h.resume();
        runningNow_ = 0;
        if (h.done()) {
            // `s` may have moved if the step started sequences; find it again.
            for (auto& t : sequences_)
                if (t.id == id) t.stopped = true;
        }
    }
    // Frames are released only after the stepping loop, when none is running and no index into the
    // list is in use.
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (it->stopped) {
            it->handle.destroy();
            it = sequences_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vorna
