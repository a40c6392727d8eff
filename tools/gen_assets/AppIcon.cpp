// The application icon for desktop menus and packages: a steering wheel on the game's
// red-to-blue badge, at the sizes desktop icon themes ask for.
#include <cmath>

#include "Families.h"
#include "Output.h"

namespace gen {

namespace {

bool DrawIcon(const std::string& full, int size) {
    const float s = static_cast<float>(size) / 512.0f;
    Canvas c(size, size);
    Path badge;
    badge.RoundRect(16 * s, 16 * s, 480 * s, 480 * s, 104 * s);
    c.Fill(badge,
           Paint::Linear({0, 0}, {512 * s, 512 * s}, {{0, Hex(0xE0332E)}, {0.55f, Hex(0x8E1C3A)}, {1, Hex(0x1D2B5C)}}));
    // A soft light from the top left, so the badge does not look flat.
    c.Fill(badge, Paint::Radial({150 * s, 120 * s}, 330 * s, {{0, WithAlpha(kWhite, 0.28f)}, {1, kClear}}));

    const float cx = 256 * s, cy = 266 * s;
    Path wheel;
    wheel.Ring(cx, cy, 176 * s, 138 * s);
    wheel.Circle(cx, cy, 46 * s);
    // Three spokes: left, right and down, as on a road car.
    wheel.Line(cx - 150 * s, cy - 10 * s, cx - 40 * s, cy, 40 * s);
    wheel.Line(cx + 150 * s, cy - 10 * s, cx + 40 * s, cy, 40 * s);
    wheel.Line(cx, cy + 40 * s, cx, cy + 150 * s, 44 * s);
    Path shadow = wheel;
    shadow.Transform([s](Vec2 p) { return p + Vec2{0, 10 * s}; });
    c.Fill(shadow, WithAlpha(kBlack, 0.30f));
    c.Fill(wheel, kWhite);
    // The horn pad carries the game's colour, like a maker's badge.
    c.Fill(Path().Circle(cx, cy, 26 * s), Hex(0xE0332E));
    return WritePng(full, c, true, 9);
}

}  // namespace

void AddAppIconJobs(Jobs& jobs) {
    for (int size : {48, 128, 256, 512}) {
        jobs.push_back({"icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/vorna.png",
                        [size](const std::string& full) { return DrawIcon(full, size); }});
    }
}

}  // namespace gen
