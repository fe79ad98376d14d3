#pragma once
// The size an SVG declares for itself, read from its root element without rasterizing it:
// `width`/`height` (plain numbers or px), else the viewBox.
#include <optional>
#include <string>
#include <string_view>

#include <tw/math.hpp>

namespace tw::sdl {

// In SVG user units; nothing when the text has no usable size.
std::optional<Vec2> svgDeclaredSize(std::string_view svgText);

}  // namespace tw::sdl

namespace tw::sdl {

// The same picture rasterized at `fullW` x `fullH` pixels (fitted as SDL_image fits it, keeping
// its proportions) and cut to the rectangle x, y, w, h of those pixels, as an SVG of its own to
// be rasterized at w x h: its root's size and viewBox are rewritten, its content is untouched.
// Empty when the root declares no usable size.
std::string svgPart(std::string_view svgText, int fullW, int fullH, int x, int y, int w, int h);

}  // namespace tw::sdl
