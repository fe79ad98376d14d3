#pragma once
// The banner ad along the top of the screen (tw/banner.hpp says where): a strip with the ad in
// its middle, marked with the network's label ("Test Ad").
#include <SDL.h>

#include <string>
#include <tw/math.hpp>

namespace tw::sdl {

class TextCache;

void drawBanner(SDL_Renderer* renderer, TextCache& text, const std::string& label, Vec2 screen,
                float pixelsPerDp);

}  // namespace tw::sdl
