// A quad of the draw list as triangles for the GPU: the same shape the reference
// rasteriser fills (cuts, rounded corners, radial sweeps, nine-slice bands), with a band
// of about one pixel around the outside where coverage falls to zero, as its edges do.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace vorna {

struct MeshVertex {
    float x, y;  // target pixels
    float u, v;  // texture coordinates, v down
    float coverage;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Appends the quad's triangles; `slice` maps texture coordinates band by band.
void AppendQuadMesh(const Quad& quad, const SliceMap* slice, Mesh& out);

}  // namespace vorna
