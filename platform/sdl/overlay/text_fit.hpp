#pragma once
// Text that fits its panel: wrapped at the panel's width and, where it is still too big, set
// smaller, so no line runs past the panel's edges at any screen size.
#include <SDL.h>

#include <string>
#include <tw/math.hpp>

namespace tw {
struct TextWidget;
}

namespace tw::sdl {

class TextCache;

struct FittedText {
    SDL_Texture* texture = nullptr;  // null for empty text or an unreadable font
    float w = 0, h = 0;              // the size to draw it at, in pixels: within the box
    float lineHeight = 0;            // the line height it was set at
};

// The largest line height up to `lineHeight` (pixels) at which `text`, wrapped at `box.x`,
// fits inside `box`. Below a few pixels a line is not worth setting smaller: the smallest one
// is then drawn shrunk to fit.
FittedText fitText(TextCache& cache, const std::string& text, float lineHeight, Vec2 box);

// A text widget set with `rasterLine` texels to its line: fitted to its box (in texels at that
// scale) when it has one, else on its own lines. Sizes are in texels.
FittedText fitWidgetText(TextCache& cache, const TextWidget& widget, float rasterLine);

}  // namespace tw::sdl
