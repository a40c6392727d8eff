// The fading scene change: covers the screen with a colour, loads the scene, uncovers it.
// The cover is kept across the load; the old scene keeps its input while it is covered.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace vorna {

class SceneFade : public Component {
    VORNA_COMPONENT(SceneFade)
public:
    // Starts a fade to `scene`: at speed 3 each way takes about 0.8 s, at 5 about 0.5 s.
    static void Fade(const std::string& scene, Color color, float speed);
    static bool fading();

    void Update() override;

private:
    std::string scene_;
    Color color_;
    float speed_ = 3;
    float alpha_ = 0;
    bool covering_ = true;
    bool loaded_ = false;
    Ref<Image> image_;
};

}  // namespace vorna
