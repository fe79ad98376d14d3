/*
 * Asks the TextCache for the text at smaller and smaller line heights until its texture measures
 * within the box, and returns that texture with the size to draw it at. A widget with a box has it
 * converted to texels and goes through the same search; one without is measured unwrapped.
 */
#include "platform/sdl/overlay/text_fit.hpp"

#include <algorithm>
#include <cmath>
#include <tw/components.hpp>

#include "platform/sdl/art/text_cache.hpp"

namespace tw::sdl {

namespace {
constexpr float kSmallestLine = 6;  // pixels
constexpr float kStep = 0.85f;      // each try sets the text this much smaller
}  // namespace

FittedText fitText(TextCache& cache, const std::string& text, float lineHeight, Vec2 box) {
    FittedText out;
    // The negated test refuses a NaN side as well as one under a pixel.
    if (!(box.x >= 1 && box.y >= 1)) return out;
    float line = std::max(lineHeight, 1.0f);
    for (;;) {
        const int wrap = std::max(1, static_cast<int>(std::floor(box.x)));
        SDL_Texture* t = cache.texture(text, line, wrap);
        int w = 0, h = 0;
        if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return out;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const bool fits = fw <= box.x && fh <= box.y;
        // At a line of 7 the next try would be 5.95, under the limit, so a texture 200 wide for a
        // box of 100 is drawn at half size.
        if (fits || line * kStep < kSmallestLine) {
            const float shrink = fits ? 1.0f : std::min(box.x / fw, box.y / fh);
            out = {t, fw * shrink, fh * shrink, line * shrink};
            return out;
        }
        line *= kStep;
    }
}

FittedText fitWidgetText(TextCache& cache, const TextWidget& widget, float rasterLine) {
    if (widget.box.x > 0 && widget.box.y > 0) {
        // A line of 40 texels for a size of 0.5 gives 80 texels per unit, so a box 3 units wide
        // wraps at 240.
        const float texelsPerUnit = rasterLine / widget.size;
        return fitText(cache, widget.text, rasterLine,
                       {widget.box.x * texelsPerUnit, widget.box.y * texelsPerUnit});
    }
    FittedText out;
    SDL_Texture* t = cache.texture(widget.text, rasterLine);
    int w = 0, h = 0;
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return out;
    return {t, static_cast<float>(w), static_cast<float>(h), rasterLine};
}

}  // namespace tw::sdl
