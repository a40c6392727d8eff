// Reflection of component classes, so scenes can be data: each class names its fields and
// its bound operations once, and the scene loader and the controls use that.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"

namespace vorna {

using Json = nlohmann::json;

struct OperationArg {
    enum class Kind { None, Int, Float, Text, Bool };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    std::string ToString() const;
};

struct OperationInfo {
    std::string name;
    OperationArg::Kind arg = OperationArg::Kind::None;
    std::function<void(Component&, const OperationArg&)> call;
};

// What a field reader may ask of the scene being loaded.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs `assign` once every object of the scene exists, with the object at `path`
    // (from the scene root, or relative to the object being loaded with "./"), or null.
    virtual void ResolveObject(const std::string& path,
                               std::function<bool(GameObject*, std::string& error)> assign) = 0;
    // Runs `fn` once every object exists (for bindings found by class).
    virtual void AfterBuild(std::function<bool(std::string& error)> fn) = 0;
    virtual GameObject* self() = 0;
    // Finds a component of that class among the scene's objects (null if none).
    virtual Component* FindComponentByType(std::string_view typeName) = 0;
};

using FieldReader = std::function<bool(void* object, const Json& value, LoadContext& ctx, std::string& error)>;

struct FieldInfo {
    std::string name;
    FieldReader read;
    bool required = false;                   // a scene must set it (references only)
    std::function<bool(const void*)> isSet;  // for references: whether one is set
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view op) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(const TypeInfo* info);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const { return types_; }

private:
    std::vector<const TypeInfo*> types_;
};

// ------------------------------------------------------------------ field codecs

// A JSON number as a float or an int; false for anything else, or a number the type
// cannot hold (a scene's 1e300 must not reach a cast without an answer).
bool JsonToFloat(const Json& v, float& out);
bool JsonToInt(const Json& v, int& out);

template <class T, class = void>
struct FieldCodec;  // specialised per field type

#define VORNA_SIMPLE_CODEC(T)                                                          \
    template <>                                                                        \
    struct FieldCodec<T> {                                                             \
        static bool Read(T& out, const Json& v, LoadContext& ctx, std::string& error); \
    };
VORNA_SIMPLE_CODEC(int)
VORNA_SIMPLE_CODEC(float)
VORNA_SIMPLE_CODEC(double)
VORNA_SIMPLE_CODEC(bool)
VORNA_SIMPLE_CODEC(std::string)
VORNA_SIMPLE_CODEC(Vec2)
VORNA_SIMPLE_CODEC(Vec3)
VORNA_SIMPLE_CODEC(Color)
#undef VORNA_SIMPLE_CODEC

// Names an enum may be written with in scenes; specialise `Names()` per enum.
template <class E>
struct EnumNames {
    static std::vector<std::pair<const char*, E>> Names() { return {}; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& out, const Json& v, LoadContext&, std::string& error) {
        if (v.is_string()) {
            for (auto& [name, value] : EnumNames<E>::Names())
                if (v.get<std::string>() == name) {
                    out = value;
                    return true;
                }
            error = "unknown value " + v.get<std::string>();
            return false;
        }
        int n = 0;
        if (!JsonToInt(v, n)) {
            error = "expected a name or an integer";
            return false;
        }
        const auto names = EnumNames<E>::Names();
        if (!names.empty() &&
            std::none_of(names.begin(), names.end(), [&](const auto& p) { return static_cast<int>(p.second) == n; })) {
            error = "unknown value " + std::to_string(n);
            return false;
        }
        out = static_cast<E>(n);
        return true;
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static bool Read(Ref<GameObject>& out, const Json& v, LoadContext& ctx, std::string& error);
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool Read(Ref<C>& out, const Json& v, LoadContext& ctx, std::string& error) {
        if (v.is_null()) return true;
        if (!v.is_string()) {
            error = "expected an object path";
            return false;
        }
        ctx.ResolveObject(v.get<std::string>(), [&out](GameObject* o, std::string& err) {
            C* c = o ? o->GetComponent<C>() : nullptr;
            if (o && !c) {
                err = "the object has no component of the needed class";
                return false;
            }
            out = c;
            return o != nullptr;
        });
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& out, const Json& v, LoadContext& ctx, std::string& error) {
        if (!v.is_array()) {
            error = "expected a list";
            return false;
        }
        out.clear();
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) out.emplace_back();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FieldCodec<T>::Read(out[i], v[i], ctx, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        return true;
    }
};

// Plain structs read field by field: `static void Fields(StructFields<S>& f)`.
template <class S>
class StructFields {
public:
    template <class F>
    StructFields& Field(const char* name, F S::*member) {
        readers_.push_back({name, [member](S& s, const Json& v, LoadContext& ctx, std::string& e) {
                                return FieldCodec<F>::Read(s.*member, v, ctx, e);
                            }});
        return *this;
    }
    bool Read(S& out, const Json& v, LoadContext& ctx, std::string& error) const {
        if (!v.is_object()) {
            error = "expected an object";
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (auto& r : readers_) {
                if (r.name != it.key()) continue;
                known = true;
                if (!r.read(out, it.value(), ctx, error)) {
                    error = it.key() + ": " + error;
                    return false;
                }
            }
            if (!known) {
                error = "unknown field " + it.key();
                return false;
            }
        }
        return true;
    }

private:
    struct Reader {
        std::string name;
        std::function<bool(S&, const Json&, LoadContext&, std::string&)> read;
    };
    std::vector<Reader> readers_;
};

template <class S>
struct FieldCodec<S, std::void_t<decltype(&S::Fields)>> {
    static bool Read(S& out, const Json& v, LoadContext& ctx, std::string& error) {
        static const StructFields<S> fields = [] {
            StructFields<S> f;
            S::Fields(f);
            return f;
        }();
        return fields.Read(out, v, ctx, error);
    }
};

// ------------------------------------------------------------------ control bindings

// One call a control makes: a controller operation with an optional argument. Written in
// scenes as {"call": "AnswerManager.ChooseCar", "arg": 2} or "AnswerManager.ChooseCar_1";
// the target is the object at "target", else the first component of that class.
struct Binding {
    std::string typeName;
    std::string operation;
    OperationArg arg;
    std::string targetPath;
    Ref<Component> target;
    const OperationInfo* op = nullptr;

    std::string Describe() const;  // "AnswerManager.ChooseCar(2)"
    void Invoke();
};

// A control's list of calls, plus listeners added by code.
class ControlEvent {
public:
    std::vector<Binding> bindings;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke();
    bool Calls(std::string_view description) const;

private:
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<Binding> {
    static bool Read(Binding& out, const Json& v, LoadContext& ctx, std::string& error);
};
template <>
struct FieldCodec<ControlEvent> {
    static bool Read(ControlEvent& out, const Json& v, LoadContext& ctx, std::string& error);
};

// The first component of that class (or a subclass) on one object, or null.
Component* ComponentOfType(const GameObject& object, const TypeInfo& type);
// The first one in the open scene or among the kept objects, skipping objects about to
// go; with `activeOnly`, only on active objects.
Component* FindComponentOfType(const TypeInfo& type, bool activeOnly);
// Calls an operation of this component by name; false without a component or operation.
bool CallOn(Component* component, std::string_view operation, const OperationArg& arg = {});

// Calls an operation on the first live component of a class, in the open scene or among
// the kept objects. False when none is live, or the class is not part of this build: a
// service that is absent simply does nothing.
bool CallOnLive(std::string_view typeName, std::string_view operation, const OperationArg& arg = {});
OperationArg IntArg(int value);

// ------------------------------------------------------------------ registration

// Whether a field holds something a controller can use; known for references and lists
// of them.
template <class F>
struct FieldPresence {
    static constexpr bool known = false;
};
template <class C>
struct FieldPresence<Ref<C>> {
    static constexpr bool known = true;
    static bool Set(const Ref<C>& r) { return static_cast<bool>(r); }
};
template <class E>
struct FieldPresence<std::vector<E>> {
    static constexpr bool known = FieldPresence<E>::known;
    static bool Set(const std::vector<E>& v) {
        return !v.empty() && std::all_of(v.begin(), v.end(), [](const E& e) { return FieldPresence<E>::Set(e); });
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const Json& v, LoadContext& ctx, std::string& e) {
            return FieldCodec<F>::Read(static_cast<T*>(obj)->*member, v, ctx, e);
        };
        if constexpr (FieldPresence<F>::known)
            f.isSet = [member](const void* obj) { return FieldPresence<F>::Set(static_cast<const T*>(obj)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A reference the controller cannot work without: the loader refuses a scene that
    // leaves it unset (or a list of them empty), naming file, object and field.
    template <class F>
    TypeBuilder& Required(const char* name, F T::*member) {
        static_assert(FieldPresence<F>::known, "only references (or lists of them) can be required");
        Field(name, member);
        info_.fields.back().required = true;
        return *this;
    }
    TypeBuilder& Op(const char* name, void (T::*fn)()) {
        return Add(name, OperationArg::Kind::None, [fn](T& t, const OperationArg&) { (t.*fn)(); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(int)) {
        return Add(name, OperationArg::Kind::Int, [fn](T& t, const OperationArg& a) { (t.*fn)(a.i); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(float)) {
        return Add(name, OperationArg::Kind::Float, [fn](T& t, const OperationArg& a) { (t.*fn)(a.f); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(bool)) {
        return Add(name, OperationArg::Kind::Bool, [fn](T& t, const OperationArg& a) { (t.*fn)(a.b); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(const std::string&)) {
        return Add(name, OperationArg::Kind::Text, [fn](T& t, const OperationArg& a) { (t.*fn)(a.s); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(std::string)) {
        return Add(name, OperationArg::Kind::Text, [fn](T& t, const OperationArg& a) { (t.*fn)(a.s); });
    }

private:
    template <class Fn>
    TypeBuilder& Add(const char* name, OperationArg::Kind kind, Fn fn) {
        info_.operations.push_back(
            {name, kind, [fn](Component& c, const OperationArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }
    TypeInfo& info_;
};

template <class B>
const TypeInfo* BaseTypeInfo() {
    if constexpr (std::is_same_v<B, Component>)
        return nullptr;
    else
        return &B::StaticType();
}

template <class T, class B>
TypeInfo MakeTypeInfo(const char* name) {
    TypeInfo info;
    info.name = name;
    info.base = BaseTypeInfo<B>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::make_unique<T>(); };
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    return info;
}

}  // namespace vorna

// Inside a component class: declares its reflection.
#define VORNA_COMPONENT(T)                                                   \
public:                                                                      \
    static const ::vorna::TypeInfo& StaticType();                            \
    const ::vorna::TypeInfo* Type() const override { return &StaticType(); } \
    static void Reflect(::vorna::TypeBuilder<T>& t);                         \
                                                                             \
private:

// In the class's source file, followed by the body of Reflect: fields and operations.
#define VORNA_REGISTER(T, Base)                                                                              \
    const ::vorna::TypeInfo& T::StaticType() {                                                               \
        static const ::vorna::TypeInfo info = ::vorna::MakeTypeInfo<T, Base>(#T);                            \
        return info;                                                                                         \
    }                                                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool T##_registered = (::vorna::TypeRegistry::Get().Add(&T::StaticType()), true); \
    }                                                                                                        \
    void T::Reflect([[maybe_unused]] ::vorna::TypeBuilder<T>& t)
