/*
 * Copies template objects into the live world as short-lived effects, and runs bursts of small
 * image particles that fly, shrink or grow, and fade. Both spawn calls clone the template and meet
 * in one placing step, which positions the copy, hands it to the current world and may schedule
 * its destruction. Cloning asks an installable hook first and falls back to a built-in copier that
 * knows a fixed set of component types. A burst starts when its component is enabled, is stepped
 * each update, and is cleared when the component is disabled.
 */
#include "engine/anim/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {
namespace {

// The static is built on first use and handed out by reference, so SetCloner writes the same
// object that Clone reads.
Effects::Cloner& ClonerSlot() {
    static Effects::Cloner cloner;
    return cloner;
}

void CopyGraphic(const Graphic& from, Graphic& to) {
    to.color = from.color;
    to.raycastTarget = from.raycastTarget;
}

// Returns null for a component type not handled here, and CopyKnown then leaves that component
// out. Only settings are carried over: an Animator copy does not take its template's current
// state, nor a ParticleBurst copy its live particles. A field added to one of these classes must
// be added here too, or copies keep its default.
std::unique_ptr<Component> CopyComponent(const Component& c) {
    std::unique_ptr<Component> out;
    if (auto* t = dynamic_cast<const Text*>(&c)) {
        auto n = std::make_unique<Text>();
        CopyGraphic(*t, *n);
        n->text = t->text;
        n->fontSize = t->fontSize;
        n->alignment = t->alignment;
        n->bold = t->bold;
        n->wrap = t->wrap;
        n->bestFit = t->bestFit;
        n->minSize = t->minSize;
        n->lineSpacing = t->lineSpacing;
        n->outline = t->outline;
        out = std::move(n);
    } else if (auto* i = dynamic_cast<const Image*>(&c)) {
        auto n = std::make_unique<Image>();
        CopyGraphic(*i, *n);
        n->sprite = i->sprite;
        n->filled = i->filled;
        n->fillMethod = i->fillMethod;
        n->fillOrigin = i->fillOrigin;
        n->fillAmount = i->fillAmount;
        n->fillClockwise = i->fillClockwise;
        n->preserveAspect = i->preserveAspect;
        n->cornerRadius = i->cornerRadius;
        out = std::move(n);
    } else if (auto* g = dynamic_cast<const CanvasGroup*>(&c)) {
        auto n = std::make_unique<CanvasGroup>();
        n->alpha = g->alpha;
        n->interactable = g->interactable;
        n->blocksRaycasts = g->blocksRaycasts;
        out = std::move(n);
    } else if (auto* a = dynamic_cast<const Animator*>(&c)) {
        auto n = std::make_unique<Animator>();
        n->initial = a->initial;
        n->states = a->states;
        n->transitions = a->transitions;
        n->keepStateOnDisable = a->keepStateOnDisable;
        out = std::move(n);
    } else if (auto* p = dynamic_cast<const ParticleBurst*>(&c)) {
        auto n = std::make_unique<ParticleBurst>();
        n->count = p->count;
        n->lifetime = p->lifetime;
        n->lifetimeJitter = p->lifetimeJitter;
        n->speed = p->speed;
        n->direction = p->direction;
        n->spread = p->spread;
        n->gravity = p->gravity;
        n->size = p->size;
        n->endScale = p->endScale;
        n->color = p->color;
        n->sprite = p->sprite;
        out = std::move(n);
    }
    if (out) out->SetEnabled(c.enabled());
    return out;
}

// Accepts the two ends in either order: {9, 4} draws from the same range as {4, 9}.
float RangeOf(Vec2 r) { return Random::Range(std::min(r.x, r.y), std::max(r.x, r.y)); }

}  // namespace

// ------------------------------------------------------------------ effects

void Effects::SetCloner(Cloner cloner) { ClonerSlot() = std::move(cloner); }

// A hook that returns null declines the template, which then goes to CopyKnown.
std::unique_ptr<GameObject> Effects::Clone(const GameObject& templ) {
    if (auto& cloner = ClonerSlot())
        if (auto copy = cloner(templ)) return copy;
    return CopyKnown(templ);
}

std::unique_ptr<GameObject> Effects::CopyKnown(const GameObject& templ) {
    auto copy = std::make_unique<GameObject>(templ.name);
    copy->tag = templ.tag;
    // The cast limits the assignment to the RectLayout part of the template's transform.
    copy->rect() = static_cast<const RectLayout&>(templ.rect());
    copy->source = templ.source;
    copy->SetActive(templ.activeSelf());
    // Gathered during the component pass because the child loop below must ask every burst on this
    // object about each child.
    std::vector<const ParticleBurst*> bursts;
    for (auto& c : templ.components()) {
        if (auto* b = dynamic_cast<const ParticleBurst*>(c.get())) bursts.push_back(b);
        if (auto n = CopyComponent(*c)) copy->AddComponent(std::move(n));
    }
    for (auto& child : templ.children()) {
        // A live template's own sparks are not part of it.
        if (std::any_of(bursts.begin(), bursts.end(), [&](auto* b) { return b->IsParticle(child.get()); })) continue;
        copy->AddChild(CopyKnown(*child));
    }
    return copy;
}

Vec2 Effects::WorldPosition(const GameObject& object) { return object.rect().LocalToWorld().Apply({0, 0}); }

// With neither a given parent nor a template parent, the local origin is the centre of the
// reference area: a world position of half kReferenceSize becomes {0, 0}.
GameObject* Effects::Spawn(const GameObject& templ, Vec2 worldPos, float lifetime, Vec3 rotation, GameObject* parent) {
    GameObject* under = parent ? parent : templ.parent();
    const Affine2 toWorld =
        under ? under->rect().LocalToWorld() : Affine2::Translate(RectTransform::kReferenceSize * 0.5f);
    return Place(Clone(templ), under, toWorld.Inverse().Apply(worldPos), lifetime, rotation);
}

// Unlike the overload above, a null parent here does not fall back to the template's parent; the
// copy goes to the root.
GameObject* Effects::Spawn(const GameObject& templ, GameObject* parent, Vec2 localPos, float lifetime, Vec3 rotation) {
    return Place(Clone(templ), parent, localPos, lifetime, rotation);
}

// Takes ownership of the copy and returns null, after logging, when there is no copy or no current
// world, so callers must check the result.
GameObject* Effects::Place(std::unique_ptr<GameObject> copy, GameObject* parent, Vec2 localPos, float lifetime,
                           Vec3 rotation) {
    World* world = World::current();
    if (!copy || !world) {
        Log::Error("an effect could not be copied");
        return nullptr;
    }
    // Placed while it is not yet live, so its first frame already shows it in place.
    copy->SetActive(true);
    RectTransform& r = copy->rect();
    r.localEulerAngles = rotation;
    const Rect parentRect = parent ? parent->rect().rect() : RectTransform::RootRect();
    // Shifts by the gap between the wanted point and where the pivot now stands. With an anchored
    // position of {10, 0}, a pivot at {110, 50} and a target of {100, 50}, the result is {0, 0}.
    r.anchoredPosition = r.anchoredPosition + (localPos - r.PivotInParent(parentRect));
    GameObject* placed = world->Adopt(std::move(copy), parent);
    // A negative lifetime means no scheduled destruction.
    if (lifetime >= 0) world->Destroy(placed, lifetime);
    return placed;
}

// ------------------------------------------------------------------ particle burst

VORNA_REGISTER(ParticleBurst, Component) {
    t.Field("count", &ParticleBurst::count)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("lifetimeJitter", &ParticleBurst::lifetimeJitter)
        .Field("speed", &ParticleBurst::speed)
        .Field("direction", &ParticleBurst::direction)
        .Field("spread", &ParticleBurst::spread)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("size", &ParticleBurst::size)
        .Field("endScale", &ParticleBurst::endScale)
        .Field("color", &ParticleBurst::color)
        .Field("sprite", &ParticleBurst::sprite);
}

void ParticleBurst::OnEnable() { Burst(); }

void ParticleBurst::OnDisable() { Clear(); }

// Adds to the particles already flying; it does not clear them first. With direction 90 and spread
// 60, each angle falls between 60 and 120 degrees.
void ParticleBurst::Burst() {
    World* world = World::current();
    if (!world || !gameObject()->isLive()) return;
    const Sprite look = sprite.empty() ? Sprite() : Resources::TryLoadSprite(sprite);
    constexpr float kDeg = 3.14159265358979f / 180.f;
    const bool reducedMotion = Accessibility::ReducedMotion();
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float angle = (direction + Random::Range(-spread / 2, spread / 2)) * kDeg;
        const float v = RangeOf(speed);
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        // The floor keeps life above zero, since Update divides by it. A lifetime of 0.1 with a
        // jitter of 0.2 can draw -0.1, which becomes 0.05.
        p.life = std::max(0.05f, lifetime + Random::Range(-lifetimeJitter, lifetimeJitter));
        p.size = RangeOf(size);
        // With less motion nothing flies; the draws above still happen, so the random
        // source, and every question drawn from it later, stays the same.
        if (reducedMotion) continue;
        auto obj = std::make_unique<GameObject>("particle");
        obj->rect().sizeDelta = {p.size, p.size};
        auto* img = obj->AddComponent<Image>();
        img->sprite = look;
        img->color = color;
        img->raycastTarget = false;  // sparks never take a tap meant for what lies below
        // The world owns the object from here on; the particle keeps only a reference, which is
        // checked for null at each use.
        p.object = world->Adopt(std::move(obj), gameObject());
        particles_.push_back(p);
    }
}

void ParticleBurst::Clear() {
    if (World* world = World::current())
        for (auto& p : particles_)
            if (GameObject* o = p.object.get()) world->Destroy(o);
    // Emptied even when there is no world left to destroy the objects in.
    particles_.clear();
}

void ParticleBurst::Update() {
    const float dt = Time::deltaTime();
    World* world = World::current();
    for (auto it = particles_.begin(); it != particles_.end();) {
        GameObject* o = it->object.get();
        it->age += dt;
        // A particle also ends when its object has gone by other means. The erase yields the next
        // element, so this path must skip the increment at the bottom.
        if (!o || it->age >= it->life) {
            if (o && world) world->Destroy(o);
            it = particles_.erase(it);
            continue;
        }
        // Velocity changes before position. At velocity {0, 100}, gravity {0, -200} and a step of
        // 0.1, velocity becomes {0, 80} and the particle moves by 8.
        it->velocity = it->velocity + gravity * dt;
        it->position = it->position + it->velocity * dt;
        // Stays below 1 because expired particles were removed above. At age 0.5 of life 2 it is
        // 0.25, so an endScale of 0 gives scale 0.75 and alpha is down to 75 percent.
        const float u = it->age / it->life;
        const float s = Lerp(1, endScale, u);
        o->rect().anchoredPosition = it->position;
        o->rect().localScale = {s, s, 1};
        if (auto* img = o->GetComponent<Image>()) img->color = {color.r, color.g, color.b, color.a * (1 - u)};
        ++it;
    }
}

// Skips particles whose object is gone, so the result can be shorter than the internal list.
std::vector<GameObject*> ParticleBurst::particleObjects() const {
    std::vector<GameObject*> out;
    for (auto& p : particles_)
        if (GameObject* o = p.object.get()) out.push_back(o);
    return out;
}

// Compares by address and expects a real object, since null would match a particle whose object is
// gone.
bool ParticleBurst::IsParticle(const GameObject* object) const {
    return std::any_of(particles_.begin(), particles_.end(),
                       [&](const Particle& p) { return p.object.get() == object; });
}

}  // namespace vorna
