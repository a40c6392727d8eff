// A short message over the screen for a few seconds, for a choice that led nowhere: a
// scene that could not be opened, a mode this build does not have. The screen under it
// stays usable; the message takes no taps.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class Notice : public Component {
    VORNA_COMPONENT(Notice)
public:
    Ref<GameObject> panel;
    Ref<Text> text;
    float seconds = 2.5f;

    void Awake() override;
    void OnSceneLoadRefused(const std::string& scene) override;
    // Shows the translation of `phrase` until `seconds` have passed.
    void Say(const std::string& phrase);
    void Hide();

    // On the first live notice of the open scene; only logged when the scene has none.
    static void SayOnLive(const std::string& phrase);

    static constexpr const char* kScreenRefused = "SCREEN NOT OPENED";

private:
    SequenceHandle hide_ = 0;
};

}  // namespace vorna
