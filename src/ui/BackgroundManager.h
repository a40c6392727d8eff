// The menu's backdrop: one of four pictures, drawn again every half minute so the menu
// does not look the same on every visit.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace vorna {

class BackgroundManager : public Component {
    VORNA_COMPONENT(BackgroundManager)
public:
    Ref<Image> bg;

    static constexpr float kPeriod = 30.0f;

    void Start() override;
    // Draws a picture now; the same one may come twice in a row.
    void ChangeBackground();

    static const char* Picture(int k);  // k from 1 to 4
};

}  // namespace vorna
