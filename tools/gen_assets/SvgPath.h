// Reading the outline of an SVG path's `d` attribute into a Path, for the brand marks.
#pragma once

#include <optional>
#include <string_view>

#include "Canvas.h"

namespace gen {

// Every command of SVG 1.1 paths (M L H V C S Q T A Z, absolute and relative). Points are
// mapped by scale and offset as they are read, so curves are flattened at the size they
// are drawn. Nothing on a syntax error: a half-read mark would be a wrong mark.
std::optional<Path> ParseSvgPath(std::string_view d, float scale, Vec2 offset, FillRule rule = FillRule::NonZero);

}  // namespace gen
