/*
 * Fades an overlay image between opaque and clear, then asks for a scene load if one was named.
 * Enabling the component starts the clearing fade, FadeToScene the covering one; both end up in
 * Run, which takes one step per frame.
 */
#include "menus/SceneFader.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Accessibility.h"

namespace vorna {

VORNA_REGISTER(SceneFader, Component) {
    t.Required("fadeOutUIImage", &SceneFader::fadeOutUIImage).Field("fadeSpeed", &SceneFader::fadeSpeed);
    t.Op("FadeToScene", &SceneFader::FadeToScene);
}

void SceneFader::OnEnable() { StartSequence(Fade(FadeDirection::Out)); }

Sequence SceneFader::Fade(FadeDirection direction) { return Run(direction, {}); }

Sequence SceneFader::FadeAndLoadScene(FadeDirection direction, std::string scene) {
    return Run(direction, std::move(scene));
}

Sequence SceneFader::Run(FadeDirection direction, std::string sceneAfter) {
    const bool clearing = direction == FadeDirection::Out;
    // A duration in seconds, since each frame moves alpha by deltaTime / speed: at 0.8, a 0.02 s
    // frame moves it by 0.025. Zero or less cannot be divided by, so 0.8 stands in.
    const float speed = fadeSpeed > 0 ? fadeSpeed : 0.8f;
    if (Image* img = fadeOutUIImage.get()) {
        if (!clearing) img->SetEnabled(true);
        float alpha = clearing ? 1.f : 0.f;
        while (clearing ? alpha >= 0 : alpha <= 1) {
            // With less motion the fade is a cut at its end: the same time passes, undrawn.
            if ((img = fadeOutUIImage.get())) img->color.a = Accessibility::ReducedMotion() ? 0.f : alpha;
            alpha += (clearing ? -1.f : 1.f) * Time::deltaTime() / speed;
            // The overlay may be gone after this wait, so its reference is resolved again before
            // each use.
            co_await NextFrame();
        }
        // Clear: the overlay goes away; covered: it stays opaque.
        if ((img = fadeOutUIImage.get())) {
            img->color.a = clearing ? 0.f : 1.f;
            if (clearing) img->SetEnabled(false);
        }
    }
    // Outside the image check, so a missing overlay does not hold up the load.
    if (!sceneAfter.empty()) TheWorld().RequestLoad(sceneAfter);
}

void SceneFader::FadeToScene(const std::string& scene) { StartSequence(FadeAndLoadScene(FadeDirection::In, scene)); }

}  // namespace vorna
