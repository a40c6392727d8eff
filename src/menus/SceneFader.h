// The fade-in of a newly loaded scene: every scene holding it starts behind an opaque
// overlay that clears.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace vorna {

enum class FadeDirection { In = 0, Out = 1 };

class SceneFader : public Component {
    VORNA_COMPONENT(SceneFader)
public:
    Ref<Image> fadeOutUIImage;
    float fadeSpeed = 0.8f;

    void OnEnable() override;
    Sequence Fade(FadeDirection direction);
    Sequence FadeAndLoadScene(FadeDirection direction, std::string scene);
    // Bound form: fade in and load the scene.
    void FadeToScene(const std::string& scene);

private:
    // Runs the fade to its end, then loads `sceneAfter` when one is named.
    Sequence Run(FadeDirection direction, std::string sceneAfter);
};

}  // namespace vorna
