// Keeps its object as wide as a text's drawn lines (plus a margin): an underline or a
// backing that follows the words in every language instead of a fixed width.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class FitWidthToText : public Component {
    VORNA_COMPONENT(FitWidthToText)
public:
    Ref<Text> text;
    float margin = 0;

    void LateUpdate() override;

private:
    std::string measured_;
    float measuredFor_ = -1;  // the text's box width when measured
};

}  // namespace vorna
