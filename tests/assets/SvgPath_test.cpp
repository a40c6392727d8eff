// The brand marks are single SVG paths: the reader must get every command and both fill
// rules right, or a logo comes out as a wrong shape rather than failing.
#include "SvgPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

// Coverage of one pixel after filling the path on a 40 x 40 canvas.
float CoverageAt(const gen::Path& path, int x, int y) {
    // Each call fills a new canvas, so nothing drawn before adds to the result, and with a white
    // fill the pixel's alpha is its coverage.
    gen::Canvas c(40, 40);
    c.Fill(path, gen::kWhite);
    return c.Get(x, y).a;
}

// The points lie away from the edges, where a pixel is partly covered and would meet neither the
// 0.9 nor the 0.1 bound.
struct Case {
    const char* name;
    const char* d;
    gen::FillRule rule;
    std::vector<std::pair<int, int>> inside, outside;
};

TEST(SvgPath, DrawsEveryCommandWhereItBelongs) {
    using R = gen::FillRule;
    // At (15,15) opposite squares wind to 0 and leave a hole; squares drawn the same way wind to
    // 2, filled by non-zero but not by even-odd. In the run-together cases "1120 0" is flags 1 and
    // 1, then 20 0, and "30.5.5" is 30.5, then 0.5.
    const std::vector<Case> cases = {
        {"absolute lines", "M2 2H22V22H2Z", R::NonZero, {{12, 12}, {3, 3}}, {{30, 12}, {12, 30}}},
        {"relative lines", "m2 2h20v20h-20z", R::NonZero, {{12, 12}}, {{30, 12}}},
        {"hole drawn the other way", "M0 0H30V30H0Z M10 10V20H20V10Z", R::NonZero, {{5, 5}}, {{15, 15}}},
        {"inner square the same way, non-zero", "M0 0H30V30H0Z M10 10H20V20H10Z", R::NonZero, {{5, 5}, {15, 15}}, {}},
        {"inner square the same way, even-odd", "M0 0H30V30H0Z M10 10H20V20H10Z", R::EvenOdd, {{5, 5}}, {{15, 15}}},
        {"arcs", "M0 20A10 10 0 1 1 20 20A10 10 0 1 1 0 20Z", R::NonZero, {{10, 20}, {10, 12}}, {{1, 11}, {25, 20}}},
        {"arc flags run together",
         "M0 20a10 10 0 1120 0 10 10 0 11-20 0z",
         R::NonZero,
         {{10, 20}, {10, 12}},
         {{1, 11}, {25, 20}}},
        {"numbers run together", "M0 0L30.5.5 30 30z", R::NonZero, {{20, 10}}, {{2, 25}}},
        {"cubic and smooth cubic", "M0 30C0 0 30 0 30 30S0 40 0 30Z", R::NonZero, {{15, 20}}, {{2, 2}, {38, 38}}},
        {"quadratic and smooth quadratic", "M0 30Q10 0 20 30T40 30Z", R::NonZero, {{10, 22}}, {{10, 35}, {2, 2}}},
        {"a subpath after a close starts at its start",
         "M2 2H12V12H2ZL2 30 12 30Z",
         R::NonZero,
         {{7, 7}, {5, 25}},
         {{30, 30}}},
    };
    for (const Case& c : cases) {
        auto path = gen::ParseSvgPath(c.d, 1.0f, {0, 0}, c.rule);
        ASSERT_TRUE(path) << c.name;
        for (auto [x, y] : c.inside) EXPECT_GT(CoverageAt(*path, x, y), 0.9f) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_LT(CoverageAt(*path, x, y), 0.1f) << c.name << " at " << x << "," << y;
    }
}

TEST(SvgPath, ScalesAndMovesAsItReads) {
    // Scaling comes first, then the move: the side from 0 to 2 lands on 5 to 25, so 20 is inside
    // and 27 outside.
    auto path = gen::ParseSvgPath("M0 0H2V2H0Z", 10.0f, {5, 5});
    ASSERT_TRUE(path);
    EXPECT_GT(CoverageAt(*path, 20, 20), 0.9f);
    EXPECT_LT(CoverageAt(*path, 2, 2), 0.1f);
    EXPECT_LT(CoverageAt(*path, 27, 27), 0.1f);
}

TEST(SvgPath, RefusesBrokenData) {
    // In order: a line without its point, an unknown command, numbers before a command, an arc
    // flag of 2, a cubic with four of its six numbers, and numbers after a close.
    for (const char* d : {"M0 0L", "M0 0 X5 5", "12 3", "M0 0A1 1 0 2 0 5 5", "M0 0C1 1 2 2", "M0 0Z 5 5"}) {
        EXPECT_FALSE(gen::ParseSvgPath(d, 1.0f, {0, 0})) << d;
    }
}

}  // namespace
