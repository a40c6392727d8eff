// Effects: copies of template objects placed somewhere for a while (sparks over a chosen
// car, a trail across the screen), and the particle burst that makes them visible.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class Effects {
public:
    using Cloner = std::function<std::unique_ptr<GameObject>(const GameObject&)>;

    // Copies `templ`, puts its pivot at `worldPos` (canvas space) turned by `rotation`, and
    // removes it `lifetime` seconds later (a negative lifetime keeps it). The copy goes under
    // `parent` keeping that world position, or else beside the template, so it is drawn in
    // the template's canvas.
    static GameObject* Spawn(const GameObject& templ, Vec2 worldPos, float lifetime, Vec3 rotation = {},
                             GameObject* parent = nullptr);
    // The same, placed at a local position (pivot relative to the parent's pivot); a null
    // parent makes it a root.
    static GameObject* Spawn(const GameObject& templ, GameObject* parent, Vec2 localPos, float lifetime,
                             Vec3 rotation = {});

    // The pivot of an object in canvas space: "its position" for placing effects.
    static Vec2 WorldPosition(const GameObject& object);

    // How templates are copied; the scene loader sets one that rebuilds them from their data.
    static void SetCloner(Cloner cloner);
    static std::unique_ptr<GameObject> Clone(const GameObject& templ);
    // Without a cloner: name, tag, layout and children, with the components this layer
    // knows (images, texts, canvas groups, animators, particle bursts).
    static std::unique_ptr<GameObject> CopyKnown(const GameObject& templ);

private:
    static GameObject* Place(std::unique_ptr<GameObject> copy, GameObject* parent, Vec2 localPos, float lifetime,
                             Vec3 rotation);
};

// On enable, throws out a burst of small squares (or "images/ui/spark") that fly, fall,
// fade and shrink, then vanish. Each time it is enabled it bursts again.
class ParticleBurst : public Component {
    VORNA_COMPONENT(ParticleBurst)
public:
    int count = 16;
    float lifetime = 0.8f;  // seconds each particle lives, give or take `lifetimeJitter`
    float lifetimeJitter = 0.2f;
    Vec2 speed{300, 700};  // layout units per second, drawn from [x, y]
    float direction = 90;  // degrees, 0 = right, 90 = up
    float spread = 360;    // degrees around `direction`
    Vec2 gravity{0, -1200};
    Vec2 size{10, 22};      // side of a particle, drawn from [x, y]
    float endScale = 0.2f;  // size at the end of its life, relative to its start
    Color color{1, 0.85f, 0.35f, 1};
    std::string sprite = "images/ui/spark";

    int liveParticles() const { return static_cast<int>(particles_.size()); }
    // The burst's particles, oldest first (they are children of this object).
    std::vector<GameObject*> particleObjects() const;
    bool IsParticle(const GameObject* object) const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Particle {
        Ref<GameObject> object;
        Vec2 position, velocity;
        float age = 0, life = 1, size = 10;
    };
    void Burst();
    void Clear();
    std::vector<Particle> particles_;
};

}  // namespace vorna
