/*
 * Measures the screen for the layout: how many output pixels make one dp, and how far the page's
 * safe area reaches in from each side, scaled by that same ratio in the browser.
 */
#include "platform/sdl/window/screen_insets.hpp"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <tw/banner.hpp>  // phonePixelsPerDp

#ifdef __EMSCRIPTEN__
// page.js keeps Module.safeArea up to date from env(safe-area-inset-*), in CSS pixels: left,
// top, right, bottom by index.
EM_JS(double, pageSafeSide, (int side), {
    const a = Module.safeArea;
    if (!a) return 0;
    return [ a.left, a.top, a.right, a.bottom ][side] || 0;
});
#endif

namespace tw::sdl {

float pixelsPerDp([[maybe_unused]] SDL_Window* window, SDL_Renderer* renderer) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // At least 1 by 1, so an output size of 0 never reaches the calculations below.
    const Vec2 screen{static_cast<float>(std::max(outW, 1)), static_cast<float>(std::max(outH, 1))};
#ifdef __EMSCRIPTEN__
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    // An output 1200 wide in a window 400 wide gives 3; a window with no width gives 1.
    return winW > 0 ? screen.x / static_cast<float>(winW) : 1.0f;
#else
    return phonePixelsPerDp(screen);
#endif
}

Camera::Insets pageSafeArea([[maybe_unused]] float outputPerCssPixel) {
#ifdef __EMSCRIPTEN__
    auto side = [&](int i) { return static_cast<float>(pageSafeSide(i)) * outputPerCssPixel; };
    // The order must match the indices in pageSafeSide.
    return {side(0), side(1), side(2), side(3)};
#else
    return {};
#endif
}

}  // namespace tw::sdl
