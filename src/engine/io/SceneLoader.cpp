/*
 * Builds trees of GameObjects from scene JSON and makes copies of objects built that way. A
 * Builder walks the entries depth first, merges prefabs under them and creates their components,
 * while references and other work that needs finished objects are queued and run by Finish. A
 * built object keeps an Origin in its source, which leads back to the loaded data. Instantiate
 * follows it and builds the copy from that data through the same Builder, so changes made to the
 * object since loading are not copied.
 */
#include "engine/io/SceneLoader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/assets/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace vorna {
namespace {

using Json = nlohmann::json;

// Deeper than any screen needs, far from what would exhaust the stack.
constexpr std::size_t kMaxNesting = 200;
// How many times one prefab name may stand on the chain around an object; the ninth nested use is
// refused.
constexpr std::ptrdiff_t kMaxSamePrefab = 8;

// A key's text, or empty when it is absent or not a text (refused later, where the
// object's path is known).
std::string TextOf(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// How deeply arrays and objects nest, without recursing.
std::size_t NestingOf(const Json& doc) {
    // Scalars do not count and the document itself is depth 1, so {"a": [1]} gives 2.
    std::size_t deepest = 0;
    std::vector<std::pair<const Json*, std::size_t>> todo{{&doc, 1}};
    while (!todo.empty()) {
        const auto [j, depth] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, depth);
        // Past the limit the exact depth no longer matters to the callers, which compare with
        // kMaxNesting, so the walk stops early.
        if (depth > kMaxNesting) return depth;
        for (const Json& child : *j) todo.push_back({&child, depth + 1});
    }
    return deepest;
}

// Prefab instances: the instance's keys override the prefab's; components are matched by
// type (and order among the same type), children by name.
Json Merge(const Json& base, const Json& over) {
    Json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        // At the top this key names the base being merged. If it were copied, BuildObject would
        // find it in the merged data and load the same prefab again until the limit on repeats
        // refused it.
        if (key == "prefab") continue;
        if (key == "components" && out.contains("components") && it->is_array()) {
            Json& comps = out["components"];
            std::vector<int> seen;
            for (const Json& oc : *it) {
                const std::string type = TextOf(oc, "type");
                int match = -1, nth = 0;
                // Counts the earlier entries of this type in the instance's own list. With two
                // entries of type T, the first has nth 0 and goes to the prefab's first T, the
                // second has nth 1 and goes to its second T.
                for (const Json& prior : *it) {
                    if (&prior == &oc) break;
                    if (TextOf(prior, "type") == type) ++nth;
                }
                int count = 0;
                for (std::size_t i = 0; i < comps.size(); ++i)
                    if (!type.empty() && TextOf(comps[i], "type") == type && count++ == nth)
                        match = static_cast<int>(i);
                // An entry with no counterpart is appended: a type the prefab lacks, one more of a
                // type than it has, or an entry without a type, which BuildComponent refuses
                // later.
                if (match >= 0)
                    comps[static_cast<std::size_t>(match)] = Merge(comps[static_cast<std::size_t>(match)], oc);
                else
                    comps.push_back(oc);
            }
        } else if (key == "children" && out.contains("children") && it->is_array()) {
            Json& kids = out["children"];
            // The first child of the same name takes the merge, and grandchildren are matched the
            // same way by the recursion. Unnamed or new children go to the end, so the prefab's
            // own children keep their indices.
            for (const Json& oc : *it) {
                bool merged = false;
                const std::string name = TextOf(oc, "name");
                for (auto& k : kids)
                    if (!name.empty() && TextOf(k, "name") == name) {
                        k = Merge(k, oc);
                        merged = true;
                        break;
                    }
                if (!merged) kids.push_back(oc);
            }
        } else if (key == "rect" && out.contains("rect") && it->is_object()) {
            // Replaces single keys of the rect: an instance that gives just "pos" keeps the
            // prefab's "anchor" and "size".
            out["rect"].update(*it);
        } else {
            // Other keys replace the prefab's value whole, without merging inside it. Components,
            // children or a rect the prefab does not have are taken over here too.
            out[key] = *it;
        }
    }
    return out;
}

struct Instance;

// Where an object's data is found again when the object is copied. A prefab instance's
// objects keep no merged copy of the prefab (a scene holds dozens of the same button):
// they name the instance and the way down to them, and a copy merges again.
struct Origin {
    std::shared_ptr<const Json> doc;  // data kept as loaded; `node` lies in it
    const Json* node = nullptr;
    std::shared_ptr<const Instance> instance;  // otherwise: below this instance's merged data,
    std::vector<std::uint32_t> path;           // through these children

    // In kept data the child is named by its address. Below an instance it is named by its index,
    // because the merged data lives no longer than the Builder and a pointer into it would dangle.
    Origin Child(std::size_t index, const Json& child) const {
        if (!instance) return {doc, &child, nullptr, {}};
        Origin o{nullptr, nullptr, instance, path};
        o.path.push_back(static_cast<std::uint32_t>(index));
        return o;
    }
};

// The entry may itself lie below another instance, so instances form a chain outwards that ends at
// an Origin with a doc.
struct Instance {
    std::string name;
    std::shared_ptr<const Json> prefab;  // parsed once per load, shared by its instances
    Origin entry;                        // the instance's own keys
};

// The prefab entry merged as it was when the instance was built; a prefab that is itself an
// instance keeps its prefab key so it is merged in turn.
Json MergeInstance(const Json& prefab, const Json& entry) {
    Json merged = Merge(prefab, entry);
    if (prefab.contains("prefab")) merged["prefab"] = prefab["prefab"];
    return merged;
}

// The data an origin names, merged again where it lies in a prefab instance.
std::shared_ptr<const Json> DataOf(const Origin& o) {
    // The aliasing constructor gives a pointer to the node that shares ownership of the whole
    // document, so the node stays valid as long as the result is held.
    if (!o.instance) return std::shared_ptr<const Json>(o.doc, o.node);
    // Works from the outside in: the instance's own keys may come from an outer instance's merged
    // data, which has to be rebuilt first.
    const auto entry = DataOf(o.instance->entry);
    if (!entry) return nullptr;
    auto merged = std::make_shared<const Json>(MergeInstance(*o.instance->prefab, *entry));
    const Json* node = merged.get();
    // The indices were taken from children of the same merge, so the walk must follow the merge
    // rules used at build time. A change to how Merge orders children has to hold for both. A path
    // that does not fit gives null.
    for (const std::uint32_t i : o.path) {
        const auto kids = node->find("children");
        if (kids == node->end() || !kids->is_array() || i >= kids->size()) return nullptr;
        node = &(*kids)[i];
    }
    // Aliasing again: holding the node keeps this merged copy alive.
    return std::shared_ptr<const Json>(merged, node);
}

// Anchor corners as fractions of the parent, with y 1 at the top. An axis whose min and max differ
// is stretched, which ReadRect uses to reset the size.
struct Preset {
    const char* name;
    Vec2 min, max;
};
constexpr Preset kPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top", {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},
    {"top-left", {0, 1}, {0, 1}},
    {"top-right", {1, 1}, {1, 1}},
    {"bottom-left", {0, 0}, {0, 0}},
    {"bottom-right", {1, 0}, {1, 0}},
    {"stretch", {0, 0}, {1, 1}},
    {"top-stretch", {0, 1}, {1, 1}},
    {"middle-stretch", {0, 0.5f}, {1, 0.5f}},
    {"bottom-stretch", {0, 0}, {1, 0}},
    {"left-stretch", {0, 0}, {0, 1}},
    {"center-stretch", {0.5f, 0}, {0.5f, 1}},
    {"right-stretch", {1, 0}, {1, 1}},
};

// Serves one scene or one copy. Call BuildObject for the roots, then Finish once; a copy also
// needs UsePrefabsOf before building and SetSubtreeRoot before Finish. The queues hold raw
// pointers to objects owned by the trees, so after a failed build the Builder must be dropped and
// not finished.
class Builder : public LoadContext {
public:
    Builder(std::string file, std::vector<std::unique_ptr<GameObject>>* roots, GameObject* subtreeRoot)
        : file_(std::move(file)), roots_(roots), subtreeRoot_(subtreeRoot) {}

    std::unique_ptr<GameObject> BuildObject(const Json& raw, const Origin& origin, const std::string& parentPath,
                                            std::string& error) {
        if (!raw.is_object()) {
            error = Where(parentPath + "/?") + "an object entry must be a JSON object";
            return nullptr;
        }
        // NestingOf checks one document at a time; this counter also catches depth that adds up
        // across prefabs placed inside one another.
        if (depth_ >= kMaxNesting) {
            error = Where(parentPath) + "objects nested more than " + std::to_string(kMaxNesting) + " deep";
            return nullptr;
        }
        // Restores the depth and the prefab chain on every way out, errors included. The chain is
        // cut back to its length on entry, so a prefab used by one child does not count against
        // its siblings.
        struct Deeper {
            std::size_t& depth;
            std::size_t prefabs;
            std::vector<std::string>& chain;
            ~Deeper() {
                --depth;
                chain.resize(prefabs);
            }
        } deeper{++depth_, prefabChain_.size(), prefabChain_};
        if (raw.contains("prefab")) {
            if (!raw["prefab"].is_string()) {
                error = Where(parentPath) + "prefab must be a name";
                return nullptr;
            }
            const std::string prefab = raw["prefab"].get<std::string>();
            // The prefabs whose objects are being built around this one. A scene may put
            // a button in a button, but a prefab that holds itself would never end.
            if (std::count(prefabChain_.begin(), prefabChain_.end(), prefab) >= kMaxSamePrefab) {
                error = Where(parentPath) + "prefab " + prefab + " includes itself";
                return nullptr;
            }
            prefabChain_.push_back(prefab);
            // Pushed before the prefab's content is built, so the objects inside it see its name
            // on the chain.
            auto base = Prefab(prefab, parentPath, error);
            if (!base) return nullptr;
            // Keeps the origin of the instance's own keys, not the merged result, for later
            // copies.
            auto instance = std::make_shared<const Instance>(Instance{prefab, base, origin});
            // Merged only while the instance is built; Finish may still look at it.
            auto merged = std::make_shared<const Json>(MergeInstance(*base, raw));
            building_.push_back(merged);
            const Origin inside{nullptr, nullptr, std::move(instance), {}};
            // A prefab may itself be an instance of another prefab.
            if (merged->contains("prefab")) return BuildObject(*merged, inside, parentPath, error);
            return BuildData(*merged, inside, parentPath, error);
        }
        return BuildData(raw, origin, parentPath, error);
    }

    // An object entry with its prefab, if any, already merged in.
    std::unique_ptr<GameObject> BuildData(const Json& data, const Origin& origin, const std::string& parentPath,
                                          std::string& error) {
        // Used when the entry gives no name; such objects also appear under it in paths and error
        // messages.
        std::string name = "GameObject";
        if (data.contains("name")) {
            if (!data["name"].is_string()) {
                error = Where(parentPath.empty() ? "?" : parentPath + "/?") + "name must be a text";
                return nullptr;
            }
            name = data["name"].get<std::string>();
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        auto obj = std::make_unique<GameObject>(name);
        // Stored without its type and cast back with static_pointer_cast, which checks nothing, so
        // source must hold an Origin or be null.
        obj->source = std::make_shared<const Origin>(origin);
        // An unknown key stops the build, so a misspelt one is reported and not ignored. The
        // structural keys are skipped here and read below in a fixed order: rect, components, then
        // children.
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name" || key == "prefab" || key == "components" || key == "children" || key == "rect" ||
                key == "comment")
                continue;
            if (key == "tag") {
                if (!it->is_string()) return Fail(error, path, "tag must be a text");
                obj->tag = it->get<std::string>();
            } else if (key == "active") {
                if (!it->is_boolean()) return Fail(error, path, "active must be true or false");
                obj->SetActive(it->get<bool>());
            } else {
                return Fail(error, path, "unknown key " + key);
            }
        }
        if (data.contains("rect") && !ReadRect(data["rect"], obj->rect(), path, error)) return nullptr;
        if (data.contains("components")) {
            const Json& comps = data["components"];
            if (!comps.is_array()) return Fail(error, path, "components must be a list");
            for (const Json& c : comps)
                if (!BuildComponent(c, *obj, path, error)) return nullptr;
        }
        if (data.contains("children")) {
            const Json& kids = data["children"];
            if (!kids.is_array()) return Fail(error, path, "children must be a list");
            for (std::size_t i = 0; i < kids.size(); ++i) {
                // Children are built with their final index, which Origin stores as the way down.
                // On failure the error is already set, and the half-built parent is destroyed with
                // obj.
                auto child = BuildObject(kids[i], origin.Child(i, kids[i]), path, error);
                if (!child) return nullptr;
                obj->AddChild(std::move(child));
            }
        }
        return obj;
    }

    // Runs the queued work once the objects exist: first the references, then the AfterBuild
    // functions, which can therefore rely on resolved references, and last the check for required
    // fields. The functions must not queue more of their own kind, since the loops walk the lists
    // themselves.
    bool Finish(std::string& error) {
        for (auto& r : resolves_) {
            GameObject* target = Lookup(r.path, r.from);
            std::string err;
            // The assign function is called even when nothing was found, so it decides whether a
            // null target is acceptable. Its own message is shown if there was a target; otherwise
            // the path is reported.
            if (!r.assign(target, err)) {
                error = Where(r.where) + (target ? err : "no object at \"" + r.path + "\"");
                return false;
            }
        }
        for (auto& a : after_) {
            std::string err;
            if (!a.fn(err)) {
                error = Where(a.where) + err;
                return false;
            }
        }
        // Every needed reference left unset, not only the first: one look at the message
        // mends the whole scene.
        std::string missing;
        // Climbing through base covers required fields that a component's type inherits.
        for (const auto& b : built_)
            for (const TypeInfo* t = b.type; t; t = t->base)
                for (const FieldInfo& f : t->fields)
                    if (f.required && f.isSet && !f.isSet(b.component))
                        missing += (missing.empty() ? "" : "\n") + Where(b.where + "." + f.name) +
                                   "needed reference is not set";
        if (!missing.empty()) {
            error = missing;
            return false;
        }
        return true;
    }

    // ---- LoadContext
    void ResolveObject(const std::string& path, std::function<bool(GameObject*, std::string&)> assign) override {
        // The object and its place are stored now, because the next component overwrites current_
        // and currentWhere_ long before Finish runs.
        resolves_.push_back({path, current_, currentWhere_, std::move(assign)});
    }
    void AfterBuild(std::function<bool(std::string&)> fn) override { after_.push_back({currentWhere_, std::move(fn)}); }
    // Meaningful while a component's fields are being read. During Finish it is still the object
    // that got the last component, so a deferred function should take what it needs beforehand.
    GameObject* self() override { return current_; }
    Component* FindComponentByType(std::string_view typeName) override {
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) return nullptr;
        // The objects built here come first; the kept roots of the current world are searched
        // after them. An unknown type and a missing component both give null.
        GameObject* holder = FindBuilt([&](const GameObject& o) { return ComponentOfType(o, *type) != nullptr; });
        if (holder) return ComponentOfType(*holder, *type);
        if (World::current())
            for (auto& r : World::current()->keptRoots())
                if (GameObject* o = r->FindInTree([&](const GameObject& g) { return ComponentOfType(g, *type); }))
                    return ComponentOfType(*o, *type);
        return nullptr;
    }

    void SetSubtreeRoot(GameObject* root) { subtreeRoot_ = root; }

    // A copy takes the prefabs its original was built from, not what the files say now.
    void UsePrefabsOf(const GameObject& original) {
        // Follows the chain of instances outwards and puts their prefabs in the cache, where
        // Prefab finds them before it would read a file. The first prefab entered under a name
        // stays. Objects without a source add nothing, but their children are still visited.
        if (const auto origin = std::static_pointer_cast<const Origin>(original.source))
            for (const Origin* o = origin.get(); o->instance; o = &o->instance->entry)
                prefabs_.emplace(o->instance->name, o->instance->prefab);
        for (auto& child : original.children()) UsePrefabsOf(*child);
    }

private:
    struct Resolve {
        std::string path;
        GameObject* from;
        std::string where;
        std::function<bool(GameObject*, std::string&)> assign;
    };
    struct After {
        std::string where;
        std::function<bool(std::string&)> fn;
    };
    struct Built {
        const Component* component;
        const TypeInfo* type;
        std::string where;
    };

    std::string Where(const std::string& path) const { return file_ + ": " + path + ": "; }

    std::shared_ptr<const Json> Prefab(const std::string& prefab, const std::string& parentPath, std::string& error) {
        // Instances of one prefab share a single parsed document, and their Origins keep it alive
        // after the Builder is gone.
        if (auto it = prefabs_.find(prefab); it != prefabs_.end()) return it->second;
        auto text = Resources::LoadText("prefabs/" + prefab);
        if (!text) {
            error = Where(parentPath) + "prefab " + prefab + " not found";
            return nullptr;
        }
        // With exceptions off, invalid text gives a discarded value, tested on the next line.
        auto base = std::make_shared<Json>(Json::parse(*text, nullptr, false));
        if (base->is_discarded() || !base->is_object()) {
            error = Where(parentPath) + "prefab " + prefab + " is not valid JSON";
            return nullptr;
        }
        // Checked before the prefab is cached or merged, since Merge recurses through its
        // children.
        if (NestingOf(*base) > kMaxNesting) {
            error =
                Where(parentPath) + "prefab " + prefab + " nests more than " + std::to_string(kMaxNesting) + " deep";
            return nullptr;
        }
        return prefabs_[prefab] = std::move(base);
    }
    // Returns a null pointer so that functions returning an object can pass it straight on; those
    // returning bool write ", false" after the call.
    std::nullptr_t Fail(std::string& error, const std::string& path, const std::string& what) const {
        error = Where(path) + what;
        return nullptr;
    }

    bool ReadRect(const Json& r, RectTransform& rt, const std::string& path, std::string& error) {
        if (!r.is_object()) return Fail(error, path, "rect must be an object"), false;
        // Reads one pair. An absent key succeeds and leaves out as it was, and a single number
        // sets both axes: 5 gives (5, 5).
        auto vec2 = [&](const char* key, Vec2& out) {
            if (!r.contains(key)) return true;
            const Json& v = r[key];
            float one = 0;
            if (JsonToFloat(v, one)) {
                out = {one, one};
                return true;
            }
            // Read into a local first, so a bad second number does not leave out half changed.
            Vec2 two;
            if (!v.is_array() || v.size() != 2 || !JsonToFloat(v[0], two.x) || !JsonToFloat(v[1], two.y)) {
                Fail(error, path, std::string("rect.") + key + " must be [x, y]");
                return false;
            }
            out = two;
            return true;
        };
        for (auto it = r.begin(); it != r.end(); ++it) {
            static const char* known[] = {"anchor", "anchorMin", "anchorMax", "pivot",
                                          "pos",    "size",      "rotation",  "scale"};
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                return Fail(error, path, "unknown rect key " + it.key()), false;
        }
        if (r.contains("anchor")) {
            // A value that is not a text becomes empty, matches no preset and is refused below.
            const std::string a = r["anchor"].is_string() ? r["anchor"].get<std::string>() : "";
            const Preset* p = nullptr;
            for (const auto& pr : kPresets)
                if (a == pr.name) p = &pr;
            if (!p) return Fail(error, path, "unknown anchor preset \"" + a + "\""), false;
            // For "top-stretch", x runs from 0 to 1 and y stays at 1, so the width is set to 0 and
            // the height keeps its value.
            rt.anchorMin = p->min;
            rt.anchorMax = p->max;
            // Stretched axes fill their parent unless a size says otherwise.
            rt.sizeDelta = {p->min.x != p->max.x ? 0.f : rt.sizeDelta.x, p->min.y != p->max.y ? 0.f : rt.sizeDelta.y};
        }
        // Read after the preset, so explicit keys win: "top-stretch" with "size": [-20, 80] first
        // gets width 0, then both numbers.
        if (!vec2("anchorMin", rt.anchorMin) || !vec2("anchorMax", rt.anchorMax) || !vec2("pivot", rt.pivot) ||
            !vec2("pos", rt.anchoredPosition) || !vec2("size", rt.sizeDelta))
            return false;
        if (r.contains("rotation")) {
            const Json& v = r["rotation"];
            Vec3 e;
            // A single number turns about z: 90 gives (0, 0, 90).
            if (JsonToFloat(v, e.z)) {
                rt.localEulerAngles = {0, 0, e.z};
            } else if (v.is_array() && v.size() == 3 && JsonToFloat(v[0], e.x) && JsonToFloat(v[1], e.y) &&
                       JsonToFloat(v[2], e.z)) {
                rt.localEulerAngles = e;
            } else {
                return Fail(error, path, "rect.rotation must be degrees or [x, y, z]"), false;
            }
        }
        if (r.contains("scale")) {
            // The z scale stays 1: a single 2 gives (2, 2, 1).
            Vec2 s{1, 1};
            if (!vec2("scale", s)) return false;
            rt.localScale = {s.x, s.y, 1};
        }
        return true;
    }

    bool BuildComponent(const Json& c, GameObject& obj, const std::string& path, std::string& error) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return Fail(error, path, "a component needs a \"type\""), false;
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) return Fail(error, path, "unknown component class " + typeName), false;
        // A type can be registered without a create function; it can then be known by name but not
        // used in a scene.
        if (!type->create) return Fail(error, path, "component class " + typeName + " cannot be created"), false;
        auto comp = type->create();
        // The object takes over ownership on the next line; the raw pointer is kept for reading
        // the fields and for the check in Finish.
        Component* raw = comp.get();
        obj.AddComponent(std::move(comp));
        // Set before the fields are read, because their readers may call self or queue work
        // through this context.
        current_ = &obj;
        currentWhere_ = path + ": " + typeName;
        built_.push_back({raw, type, currentWhere_});
        // The JSON object yields its keys in sorted order, not in the order of the file, so
        // reading one field must not depend on another having been read.
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type" || it.key() == "comment") continue;
            if (it.key() == "enabled") {
                if (!it->is_boolean()) return Fail(error, currentWhere_, "enabled must be true or false"), false;
                raw->SetEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* field = type->FindField(it.key());
            if (!field) return Fail(error, currentWhere_, "unknown field " + it.key()), false;
            std::string err;
            if (!field->read(raw, it.value(), *this, err))
                return Fail(error, currentWhere_ + "." + it.key(), err), false;
        }
        return true;
    }

    // The first object built so far, parents first, that `match` accepts.
    GameObject* FindBuilt(const std::function<bool(const GameObject&)>& match) const {
        // A scene's root joins this list after it is complete, and a copy's root is set after
        // building. A search made while fields are read therefore does not see the tree in
        // progress; AfterBuild is for work that needs it.
        if (roots_)
            for (auto& r : *roots_)
                if (GameObject* o = r->FindInTree(match)) return o;
        return subtreeRoot_ ? subtreeRoot_->FindInTree(match) : nullptr;
    }

    GameObject* Lookup(const std::string& path, GameObject* from) const {
        // A path starting with "./" is looked up below the referring object alone: if nothing is
        // there the result is null, with no search elsewhere.
        if (path.rfind("./", 0) == 0 && from) return from->FindChild(path.substr(2));
        if (path == "." && from) return from;
        if (roots_)
            if (auto* o = GameObject::FindByPath(*roots_, path)) return o;
        // In a copy, a path may be the root's own name or lead down from the root without naming
        // it.
        if (subtreeRoot_) {
            if (path == subtreeRoot_->name) return subtreeRoot_;
            if (auto* o = subtreeRoot_->FindChild(path)) return o;
        }
        // A bare name: the first object of that name anywhere in the scene.
        if (path.find('/') == std::string::npos)
            if (GameObject* o = FindBuilt([&](const GameObject& g) { return g.name == path; })) return o;
        // Last, the current world, so that a copy can refer to objects outside itself.
        if (World* w = World::current()) return w->Find(path, true);
        return nullptr;
    }

    std::string file_;
    std::vector<std::unique_ptr<GameObject>>* roots_;
    GameObject* subtreeRoot_;
    GameObject* current_ = nullptr;
    std::string currentWhere_;
    std::size_t depth_ = 0;
    std::vector<std::string> prefabChain_;                        // prefabs around the object being built
    std::map<std::string, std::shared_ptr<const Json>> prefabs_;  // parsed, by name
    std::vector<std::shared_ptr<const Json>> building_;           // merged instances, until Finish
    std::vector<Resolve> resolves_;
    std::vector<After> after_;
    std::vector<Built> built_;
};

}  // namespace

bool SceneLoader::Exists(std::string_view name) {
    return Resources::Locate("scenes/" + std::string(name), {".json"}).has_value();
}

bool SceneLoader::Build(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
    const std::string resource = "scenes/" + std::string(name);
    const auto file = Resources::Locate(resource, {".json"});
    if (!file) {
        error = "no scene file " + resource + ".json";
        return false;
    }
    auto text = Resources::LoadText(resource + ".json");
    if (!text) {
        error = "cannot read " + file->string();
        return false;
    }
    auto doc = std::make_shared<Json>(Json::parse(*text, nullptr, false));
    if (doc->is_discarded()) {
        // Parse again with exceptions on, only to get the position for the message.
        try {
            Json ignored = Json::parse(*text);
            (void)ignored;
        } catch (const Json::parse_error& e) {
            error = file->string() + ": " + e.what();
            return false;
        }
        error = file->string() + ": not valid JSON";
        return false;
    }
    // The document is handed over as shared, since the origins of the built objects point into it
    // for as long as they live.
    return BuildShared(std::move(doc), file->string(), roots, error);
}

bool SceneLoader::BuildFromJson(const Json& doc, const std::string& file,
                                std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
    // Copies the document, because the origins outlive this call and must not point into the
    // caller's value.
    return BuildShared(std::make_shared<const Json>(doc), file, roots, error);
}

bool SceneLoader::BuildShared(std::shared_ptr<const nlohmann::json> shared, const std::string& file,
                              std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
    // From here on a false result leaves roots empty: they are cleared now and again on each later
    // failure.
    roots.clear();
    const Json& doc = *shared;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": a scene needs an \"objects\" list";
        return false;
    }
    // Comes before building, as BuildObject and Merge recurse through the document.
    if (NestingOf(doc) > kMaxNesting) {
        error = file + ": nests more than " + std::to_string(kMaxNesting) + " deep";
        return false;
    }
    Builder b(file, &roots, nullptr);
    for (const Json& o : doc["objects"]) {
        auto obj = b.BuildObject(o, Origin{shared, &o, nullptr, {}}, "", error);
        if (!obj) {
            roots.clear();
            return false;
        }
        roots.push_back(std::move(obj));
    }
    if (!b.Finish(error)) {
        roots.clear();
        return false;
    }
    return true;
}

std::unique_ptr<GameObject> SceneLoader::Instantiate(const GameObject& original, std::string& error) {
    const auto origin = std::static_pointer_cast<const Origin>(original.source);
    // Null when the object has no source, as one not made by this loader, or when its path leads
    // nowhere.
    const auto data = origin ? DataOf(*origin) : nullptr;
    if (!data) {
        error = original.Path() + ": has no scene data to copy";
        return nullptr;
    }
    Builder b("copy of " + original.Path(), nullptr, nullptr);
    // Has to come before BuildObject, which would otherwise read the prefabs from their files.
    b.UsePrefabsOf(original);
    // The data becomes the copy's own document, so the copy can be copied in turn even after the
    // original is gone.
    auto obj = b.BuildObject(*data, Origin{data, data.get(), nullptr, {}}, "", error);
    if (!obj) return nullptr;
    // Needed before Finish: with no roots list, this is how references inside the copy find its
    // own objects.
    b.SetSubtreeRoot(obj.get());
    if (!b.Finish(error)) return nullptr;
    // Overrides the data, so a template stored with "active": false still gives an active copy.
    obj->SetActive(true);
    return obj;
}

}  // namespace vorna
