// The house ads' rewarded "video": a card that plays for the service's full length with the
// seconds counting down on a ring, and a close control; closed early, it pays nothing.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/HouseAdOverlay.h"

namespace vorna {

class HouseAdRewarded : public Component, public HouseAdOverlay {
    VORNA_COMPONENT(HouseAdRewarded)
public:
    Ref<GameObject> panel;
    Ref<Text> seconds;
    Ref<Image> ring;  // filled: the part of the video still to watch

    void Awake() override;
    void Update() override;
    void Close();
};

}  // namespace vorna
