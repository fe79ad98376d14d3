#pragma once
// What of the screen the design area keeps clear of (Camera::insets): in the browser the page's
// safe area (a notch, rounded corners), which the page hands over in CSS pixels. (The banner's
// strip is not one: the scenes keep what is touched below it, see tw/banner.hpp.)
#include <SDL.h>

#include <tw/camera.hpp>

namespace tw::sdl {

// Pixels of the renderer's output per density-independent pixel: in the browser the page's own
// pixel ratio (a CSS pixel is one dp); elsewhere the screen is taken for a 6.4-inch phone's
// (displays' own figures are too often wrong, and the first scene's art is rasterized for the
// window before SDL can be asked).
float pixelsPerDp(SDL_Window* window, SDL_Renderer* renderer);

// The page's safe area in output pixels; none outside the browser.
Camera::Insets pageSafeArea(float outputPerCssPixel);

}  // namespace tw::sdl
