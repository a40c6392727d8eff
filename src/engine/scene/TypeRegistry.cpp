/*
 * Looks up classes, fields and operations by name, reads field values from JSON and connects
 * controls to the operations they call. A codec checks the JSON kind, then fills its output, or
 * returns false with an error text. References to objects and controllers go through callbacks
 * given to the load context, which write into the field by address. When a control is used, its
 * event invokes each binding, and a binding whose target is gone searches the current world for a
 * replacement.
 */
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace vorna {

std::string OperationArg::ToString() const {
    switch (kind) {
        case Kind::None:
            return {};
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float: {
            char buf[32];
            // Drops trailing zeros, so 2.0 prints as "2" and 1.5 as "1.5". This text becomes part
            // of a binding's description.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
            return buf;
        }
        case Kind::Text:
            return s;
        case Kind::Bool:
            return b ? "true" : "false";
    }
    return {};
}

// Walks from the class itself up to its bases, so a field in a derived class hides one of the same
// name further up.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == op) return &o;
    return nullptr;
}

// Compares addresses, not names, and a class counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on first use, so it can be called from the initialisers of other static objects, whatever
// their order.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// The first class registered under a name wins and later ones are ignored. Just the pointer is
// kept, so the info must outlive its use through the registry.
void TypeRegistry::Add(const TypeInfo* info) {
    if (!Find(info->name)) types_.push_back(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (auto* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

// ------------------------------------------------------------------ codecs

bool JsonToFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The range is checked as a double, because casting a value beyond float's range is undefined.
    // 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonToInt(const Json& v, int& out) {
    // Unsigned values also count as integers, so they must be tested first: one above the signed
    // 64-bit range would turn negative if read as int64. 3000000000 is refused here, being above
    // 2147483647. A number written as 2.0 is stored as floating point and falls through to the
    // refusal.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    } else {
        return false;
    }
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
}

bool FieldCodec<int>::Read(int& out, const Json& v, LoadContext&, std::string& error) {
    if (!JsonToInt(v, out)) {
        error = "expected an integer";
        return false;
    }
    return true;
}

bool FieldCodec<float>::Read(float& out, const Json& v, LoadContext&, std::string& error) {
    if (!JsonToFloat(v, out)) {
        error = "expected a number";
        return false;
    }
    return true;
}

bool FieldCodec<double>::Read(double& out, const Json& v, LoadContext&, std::string& error) {
    if (!v.is_number()) {
        error = "expected a number";
        return false;
    }
    out = v.get<double>();
    return true;
}

bool FieldCodec<bool>::Read(bool& out, const Json& v, LoadContext&, std::string& error) {
    if (!v.is_boolean()) {
        error = "expected true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool FieldCodec<std::string>::Read(std::string& out, const Json& v, LoadContext&, std::string& error) {
    if (!v.is_string()) {
        error = "expected a text";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

namespace {
// The length must match exactly. A bad element stops the loop after earlier ones were written,
// which is why the callers pass a local array and copy it out on success.
bool ReadFloats(const Json& v, float* out, std::size_t n, std::string& error) {
    if (!v.is_array() || v.size() != n) {
        error = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!JsonToFloat(v[i], out[i])) {
            error = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldCodec<Vec2>::Read(Vec2& out, const Json& v, LoadContext&, std::string& error) {
    float f[2];
    if (!ReadFloats(v, f, 2, error)) return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(Vec3& out, const Json& v, LoadContext&, std::string& error) {
    float f[3];
    // Two numbers are accepted as well, with z set to 0.
    if (v.is_array() && v.size() == 2) {
        if (!ReadFloats(v, f, 2, error)) return false;
        out = {f[0], f[1], 0};
        return true;
    }
    if (!ReadFloats(v, f, 3, error)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Color>::Read(Color& out, const Json& v, LoadContext&, std::string& error) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass reads the two digits after position i, so 7 characters give three channels
            // and 9 give four. "#ff8000" yields 1, 128/255 and 0, and alpha keeps its preset 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                // A bad digit leaves a meaningless channel value behind, but then c is not copied
                // out.
                if (hi < 0 || lo < 0) ok = false;
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return true;
            }
        }
        error = "expected a colour as #rrggbb, #rrggbbaa or [r, g, b, a]";
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    if (v.is_array() && v.size() == 3) {
        if (!ReadFloats(v, f, 3, error)) return false;
    } else if (!ReadFloats(v, f, 4, error)) {
        // Replaces the message about a list of 4 numbers, since other forms are accepted too.
        error = "expected a colour as #rrggbb, #rrggbbaa or [r, g, b, a]";
        return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Null is valid and leaves the reference as it was. The callback captures the field by reference,
// so the field must stay at the same address until it has run.
bool FieldCodec<Ref<GameObject>>::Read(Ref<GameObject>& out, const Json& v, LoadContext& ctx, std::string& error) {
    if (v.is_null()) return true;
    if (!v.is_string()) {
        error = "expected an object path";
        return false;
    }
    ctx.ResolveObject(v.get<std::string>(), [&out](GameObject* o, std::string&) {
        out = o;
        return o != nullptr;
    });
    return true;
}

// Components without type info are skipped, and one of a derived class matches its base.
Component* ComponentOfType(const GameObject& object, const TypeInfo& type) {
    for (auto& c : object.components())
        if (c->Type() && c->Type()->IsA(type)) return c.get();
    return nullptr;
}

Component* FindComponentOfType(const TypeInfo& type, bool activeOnly) {
    World* world = World::current();
    if (!world) return nullptr;
    Component* found = nullptr;
    world->ForEachObject([&](GameObject& o) {
        // The callback has no way to end the walk, so after the first match it returns at once for
        // the remaining objects.
        if (found || o.pendingDestroy() || (activeOnly && !o.activeInHierarchy())) return;
        found = ComponentOfType(o, type);
    });
    return found;
}

// True means that the operation was found and called, not that it succeeded.
bool CallOn(Component* component, std::string_view operation, const OperationArg& arg) {
    const OperationInfo* op = component && component->Type() ? component->Type()->FindOperation(operation) : nullptr;
    if (!op) return false;
    op->call(*component, arg);
    return true;
}

bool CallOnLive(std::string_view typeName, std::string_view operation, const OperationArg& arg) {
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) return false;
    // The operation must exist on the named class even if a derived one would offer it. CallOn
    // then looks it up again from the component's own class, so a derived version takes
    // precedence.
    if (!type->FindOperation(operation)) {
        Log::Error(std::string(typeName) + " has no operation " + std::string(operation));
        return false;
    }
    return CallOn(FindComponentOfType(*type, true), operation, arg);
}

OperationArg IntArg(int value) {
    OperationArg a;
    a.kind = OperationArg::Kind::Int;
    a.i = value;
    return a;
}

// ------------------------------------------------------------------ bindings

std::string Binding::Describe() const {
    // An operation Open of class Menu with the integer 3 gives "Menu.Open(3)", and without an
    // argument "Menu.Open". ControlEvent::Calls compares against this exact text.
    std::string d = typeName + "." + operation;
    if (arg.kind != OperationArg::Kind::None) d += "(" + arg.ToString() + ")";
    return d;
}

void Binding::Invoke() {
    // The weak target reads empty once its component is destroyed. The search passes false for
    // activeOnly, so a controller on an inactive object is found too.
    if (!target) {
        // The bound controller may have been replaced (a kept single instance).
        if (const TypeInfo* type = TypeRegistry::Get().Find(typeName)) target = FindComponentOfType(*type, false);
    }
    Component* c = target.get();
    if (!c || !op) {
        Log::Warning("control calls " + Describe() + " but no such controller is live");
        return;
    }
    op->call(*c, arg);
}

void ControlEvent::Invoke() {
    // Copies: a call may load another scene's controls or change this list.
    auto calls = bindings;
    for (auto& b : calls) b.Invoke();
    // Copied after the bindings have run, so a listener added by one of them is called in this
    // pass, while one added by another listener waits for the next.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

bool ControlEvent::Calls(std::string_view description) const {
    return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.Describe() == description; });
}

// A plain string can name just the call; an argument or a target needs the object form. Class,
// operation and argument are checked here, so a wrong name fails the load instead of the later
// click.
bool FieldCodec<Binding>::Read(Binding& out, const Json& v, LoadContext& ctx, std::string& error) {
    std::string call;
    const Json* arg = nullptr;
    if (v.is_string()) {
        call = v.get<std::string>();
    } else if (v.is_object() && v.contains("call") && v["call"].is_string()) {
        call = v["call"].get<std::string>();
        if (v.contains("arg")) arg = &v["arg"];
        if (v.contains("target")) {
            if (!v["target"].is_string()) {
                error = "target must be an object path";
                return false;
            }
            out.targetPath = v["target"].get<std::string>();
        }
    } else {
        error = "expected \"Class.Operation\" or {\"call\": ..., \"arg\": ...}";
        return false;
    }
    // Splits at the first dot, so any further dots belong to the operation name.
    const auto dot = call.find('.');
    if (dot == std::string::npos) {
        error = "binding \"" + call + "\" is not Class.Operation";
        return false;
    }
    out.typeName = call.substr(0, dot);
    out.operation = call.substr(dot + 1);
    const TypeInfo* type = TypeRegistry::Get().Find(out.typeName);
    if (!type) {
        error = "binding names an unknown class " + out.typeName;
        return false;
    }
    out.op = type->FindOperation(out.operation);
    if (!out.op) {
        error = "class " + out.typeName + " has no operation " + out.operation;
        return false;
    }
    using K = OperationArg::Kind;
    // The operation's declared kind decides how the JSON is read. An Int refuses 1.5, while a
    // Float takes 2 as well as 2.5.
    out.arg.kind = out.op->arg;
    if (out.op->arg != K::None) {
        if (!arg) {
            error = call + " needs an argument";
            return false;
        }
        bool ok = true;
        switch (out.op->arg) {
            case K::Int:
                ok = JsonToInt(*arg, out.arg.i);
                break;
            case K::Float:
                ok = JsonToFloat(*arg, out.arg.f);
                break;
            case K::Text:
                ok = arg->is_string();
                if (ok) out.arg.s = arg->get<std::string>();
                break;
            case K::Bool:
                ok = arg->is_boolean();
                if (ok) out.arg.b = arg->get<bool>();
                break;
            case K::None:
                break;
        }
        if (!ok) {
            error = call + " has an argument of the wrong kind";
            return false;
        }
    } else if (arg) {
        error = call + " takes no argument";
        return false;
    }
    // Both callbacks keep the binding's address, so it must not move before they run. An explicit
    // target is strict: a missing object or component is reported as a failure. Without a path,
    // finding no controller is accepted, and Invoke searches again when the control is used.
    Binding* b = &out;
    if (!out.targetPath.empty()) {
        ctx.ResolveObject(out.targetPath, [b, type](GameObject* o, std::string& err) {
            if (!o) return false;
            b->target = ComponentOfType(*o, *type);
            if (!b->target) err = "the target has no " + type->name;
            return static_cast<bool>(b->target);
        });
    } else {
        // Controllers kept from earlier scenes are found when the control is used.
        ctx.AfterBuild([b, &ctx](std::string&) {
            b->target = ctx.FindComponentByType(b->typeName);
            return true;
        });
    }
    return true;
}

bool FieldCodec<ControlEvent>::Read(ControlEvent& out, const Json& v, LoadContext& ctx, std::string& error) {
    if (v.is_string() || v.is_object()) {
        // Sized before reading, because the callbacks set up by the read keep the address of this
        // element.
        out.bindings.resize(1);
        return FieldCodec<Binding>::Read(out.bindings[0], v, ctx, error);
    }
    return FieldCodec<std::vector<Binding>>::Read(out.bindings, v, ctx, error);
}

}  // namespace vorna
