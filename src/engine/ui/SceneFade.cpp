#include "engine/ui/SceneFade.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Canvas.h"

namespace vorna {
namespace {
Ref<SceneFade> g_active;
constexpr float kCoverSecondsAtSpeedOne = 2.4f;
}  // namespace

VORNA_REGISTER(SceneFade, Component) {}

bool SceneFade::fading() { return static_cast<bool>(g_active); }

void SceneFade::Fade(const std::string& scene, Color color, float speed) {
    World* w = World::current();
    if (!w) return;
    if (g_active) return;  // one fade at a time, as a second tap must not load twice
    GameObject* o = w->CreateObject("SceneFade");
    o->rect().anchorMin = {0, 0};
    o->rect().anchorMax = {1, 1};
    o->rect().sizeDelta = {0, 0};
    o->AddComponent<Canvas>()->sortingOrder = 30000;
    auto* img = o->AddComponent<Image>();
    img->color = {color.r, color.g, color.b, 0};
    img->raycastTarget = false;  // the old scene keeps its input while it is covered
    auto* fade = o->AddComponent<SceneFade>();
    fade->scene_ = scene;
    fade->color_ = color;
    fade->speed_ = speed > 0 ? speed : 3;
    fade->image_ = img;
    w->DontDestroyOnLoad(o);
    g_active = fade;
}

void SceneFade::Update() {
    World& w = TheWorld();
    // Speed 3 covers the screen in about 0.8 s, a higher speed faster.
    const float step = speed_ / kCoverSecondsAtSpeedOne * Time::deltaTime();
    if (covering_) {
        alpha_ = std::min(1.f, alpha_ + step);
        if (alpha_ >= 1 && !loaded_) {
            loaded_ = true;
            covering_ = false;
            w.RequestLoad(scene_);
        }
    } else {
        alpha_ = std::max(0.f, alpha_ - step);
        if (alpha_ <= 0) {
            g_active.reset();
            w.Destroy(gameObject());
        }
    }
    // With less motion the fade is a cut from one scene to the next, at the same moment:
    // the cover keeps its clock but is never drawn.
    const float shown = Accessibility::ReducedMotion() ? 0.f : alpha_;
    if (Image* img = image_.get()) img->color = {color_.r, color_.g, color_.b, shown * color_.a};
}

}  // namespace vorna
