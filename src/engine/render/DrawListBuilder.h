// Walks the UI tree and decides what a frame of the given size shows: tints, fills,
// nine-slice bands, masks, full-bleed backgrounds and laid-out text.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextRenderer.h"

namespace vorna {

class World;

class DrawListBuilder {
public:
    // Replaces `out`. Text blocks it points at stay valid until the next EndFrame.
    void Build(const World& world, int width, int height, DrawList& out);
    void EndFrame() { text_.EndFrame(); }

private:
    FontLibrary fonts_;
    TextRenderer text_{fonts_};
};

}  // namespace vorna
