// Developer switches that clear a screen for clean pictures of it: the stacked panels, or
// the tool bar.
#pragma once

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class DEVTest : public Component {
    VORNA_COMPONENT(DEVTest)
public:
    Ref<GameObject> slide1, slide2, bg, tool;

    void DisableSlides();
    void DisableMask1();
    void DisableMask2();
};

}  // namespace vorna
