// The frame-time overlay: milliseconds per frame and frames per second in the top-left
// corner, over every screen. Shown while the setting is on; a key switches it.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class FPSDisplay : public Component {
    VORNA_COMPONENT(FPSDisplay)
public:
    static inline Ref<FPSDisplay> instance;

    float deltaTime = 0;  // smoothed frame time
    Ref<Text> text;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void ToggleOverlay();

    static bool Shown();
    static void SetShown(bool shown);
    // "16.7 ms (60 fps)"
    static std::string Format(float deltaTime);

    static constexpr const char* kPrefKey = "FrameTimeOverlay";

private:
    static inline int shown_ = -1;  // -1: not yet read from the preferences
};

}  // namespace vorna
