#pragma once
// The size an SVG declares for itself, read from its root element without rasterizing it:
// `width`/`height` (plain numbers or px), else the viewBox.
#include <optional>
#include <string_view>

#include "engine/math.hpp"

namespace tw::sdl {

// In SVG user units; nothing when the text has no usable size.
std::optional<Vec2> svgDeclaredSize(std::string_view svgText);

}  // namespace tw::sdl
