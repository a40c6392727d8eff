// The GPU's triangles for a quad: their coverage, integrated over the target, is the
// shape's area in pixels (the edge ramp gives as much outside as it takes inside), and
// texture coordinates follow the reference mapping. Needs no display.
#include "engine/render/QuadMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorna {
namespace {

// Coverage integrated over the triangles: linear across each, so area times the mean.
double CoveredArea(const Mesh& m) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[static_cast<std::size_t>(m.indices[i])];
        const MeshVertex& b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])];
        const MeshVertex& c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])];
        const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        sum += area * (a.coverage + b.coverage + c.coverage) / 3;
    }
    return sum;
}

Quad At(Affine2 toPixels, Rect rect) {
    Quad q;
    q.toPixels = toPixels;
    q.rect = rect;
    return q;
}

TEST(QuadMesh, CoverageAddsUpToTheShapesArea) {
    const Affine2 turned = Affine2::Translate({300, 200}) * Affine2::RotateDegrees(27) * Affine2::Scale({1.5f, -1.5f});
    const double pi = 3.14159265358979;
    struct Case {
        const char* what;
        Quad quad;
        double area;  // in pixels
        double tolerance;
    };
    Quad cut = At(Affine2::Scale({2, 2}), {{10, 10}, {110, 60}});
    cut.s1 = 0.3f;
    Quad rounded = At(Affine2::Scale({1, 1}), {{0, 0}, {200, 100}});
    rounded.cornerRadius = 30;
    Quad quarter = At(Affine2::Scale({1, 1}), {{0, 0}, {100, 100}});
    quarter.radial = true;
    quarter.radialAmount = 0.25f;
    Quad most = quarter;
    most.radialAmount = 0.8f;
    most.radialClockwise = false;
    most.radialOrigin = 2;
    const Case cases[] = {
        {"a rectangle", At(Affine2::Scale({1, 1}), {{0, 0}, {100, 50}}), 5000, 1},
        {"turned and mirrored", At(turned, {{-20, -10}, {20, 10}}), 40 * 20 * 2.25, 1},
        {"a horizontal fill cut", cut, 200 * 100 * 0.3, 1},
        // As the reference draws it: a ramp peaking at 0.7 over 1.4 pixels, not 0.4 at full.
        {"thinner than a pixel", At(Affine2::Scale({1, 1}), {{0, 0}, {0.4f, 80}}), 0.7 * 1.4 / 2 * 80, 1},
        {"rounded corners", rounded, 200 * 100 - (4 - pi) * 900, 20},
        {"a quarter sweep", quarter, 2500, 5},
        // From the top, anticlockwise to 18 degrees above the right: all but the wedge
        // between there and the top edge's middle.
        {"most of a sweep, the other way", most, 10000 * (1 - (1 - 0.5 * std::tan(18 * pi / 180)) / 4), 3},
    };
    for (const Case& c : cases) {
        Mesh m;
        AppendQuadMesh(c.quad, nullptr, m);
        EXPECT_NEAR(CoveredArea(m), c.area, c.tolerance) << c.what;
        for (const MeshVertex& v : m.vertices) EXPECT_TRUE(v.coverage >= 0 && v.coverage <= 1) << c.what;
    }
}

TEST(QuadMesh, NineSliceKeepsItsBandsTexelsAndEmptyQuadsDrawNothing) {
    // 200 px wide: bands of 20 px show the picture's outer quarter each side.
    Quad q = At(Affine2::Scale({1, 1}), {{0, 0}, {200, 100}});
    SliceMap s;
    const float ss[4] = {0, 0.1f, 0.9f, 1}, uu[4] = {0, 0.25f, 0.75f, 1};
    std::copy(ss, ss + 4, s.s);
    std::copy(uu, uu + 4, s.u);
    Mesh m;
    AppendQuadMesh(q, &s, m);
    bool sawJoin = false;
    for (const MeshVertex& v : m.vertices)
        if (std::fabs(v.x - 20) < 1e-3f) {
            EXPECT_NEAR(v.u, 0.25f, 1e-5f);
            sawJoin = true;
        }
    EXPECT_TRUE(sawJoin) << "a vertex column where the band meets the middle";
    EXPECT_NEAR(CoveredArea(m), 20000, 1);

    for (Quad empty : {At(Affine2::Scale({1, 1}), {{0, 0}, {0, 10}}), At(Affine2::Scale({0, 0}), {{0, 0}, {10, 10}})}) {
        Mesh none;
        AppendQuadMesh(empty, nullptr, none);
        EXPECT_TRUE(none.indices.empty());
    }
    Quad nothingFilled = q;
    nothingFilled.radial = true;
    nothingFilled.radialAmount = 0;
    Mesh none;
    AppendQuadMesh(nothingFilled, nullptr, none);
    EXPECT_TRUE(none.indices.empty());
}

}  // namespace
}  // namespace vorna
