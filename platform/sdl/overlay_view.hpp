#pragma once
// A card over the game (a test interstitial): the game dimmed behind a panel with the card's
// title and text, and a close button that shows once the card's wait is over.
#include <SDL.h>

#include <tw/math.hpp>

namespace tw {
struct OverlayCard;
}

namespace tw::sdl {

class TextCache;

// The close button's square on a screen of that size, in pixels.
SDL_FRect closeButtonArea(Vec2 screen);
bool onCloseButton(Vec2 point, Vec2 screen);

void drawOverlay(SDL_Renderer* renderer, TextCache& text, const OverlayCard& card, Vec2 screen,
                 bool closeShown);

}  // namespace tw::sdl
