#include "menus/SceneFader.h"

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace vorna {

VORNA_REGISTER(SceneFader, Component) {
    t.Field("fadeOutUIImage", &SceneFader::fadeOutUIImage).Field("fadeSpeed", &SceneFader::fadeSpeed);
    t.Op("FadeToScene", &SceneFader::FadeToScene);
}

void SceneFader::OnEnable() { StartSequence(Fade(FadeDirection::Out)); }

Sequence SceneFader::Fade(FadeDirection direction) {
    Image* img = fadeOutUIImage.get();
    if (!img) co_return;
    const float speed = fadeSpeed > 0 ? fadeSpeed : 0.8f;
    if (direction == FadeDirection::Out) {
        float alpha = 1;
        while (alpha >= 0) {
            if ((img = fadeOutUIImage.get())) img->color.a = alpha;
            alpha -= Time::deltaTime() / speed;
            co_await NextFrame();
        }
        if ((img = fadeOutUIImage.get())) {
            img->color.a = 0;
            img->SetEnabled(false);
        }
    } else {
        img->SetEnabled(true);
        float alpha = 0;
        while (alpha <= 1) {
            if ((img = fadeOutUIImage.get())) img->color.a = alpha;
            alpha += Time::deltaTime() / speed;
            co_await NextFrame();
        }
        if ((img = fadeOutUIImage.get())) img->color.a = 1;
    }
}

Sequence SceneFader::FadeAndLoadScene(FadeDirection direction, std::string scene) {
    Image* img = fadeOutUIImage.get();
    const float speed = fadeSpeed > 0 ? fadeSpeed : 0.8f;
    if (img) {
        img->SetEnabled(true);
        float alpha = direction == FadeDirection::Out ? 1.f : 0.f;
        const float end = direction == FadeDirection::Out ? 0.f : 1.f;
        while (direction == FadeDirection::Out ? alpha >= end : alpha <= end) {
            if ((img = fadeOutUIImage.get())) img->color.a = alpha;
            alpha += (direction == FadeDirection::Out ? -1.f : 1.f) * Time::deltaTime() / speed;
            co_await NextFrame();
        }
    }
    TheWorld().RequestLoad(scene);
}

void SceneFader::FadeToScene(const std::string& scene) { StartSequence(FadeAndLoadScene(FadeDirection::In, scene)); }

}  // namespace vorna
