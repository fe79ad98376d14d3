#pragma once
// A card over the game (a test interstitial): the game dimmed behind a panel with the card's
// title and text, and a close button that shows once the card's wait is over. Every text is
// wrapped and, where need be, set smaller to stay inside its part of the panel.
#include <SDL.h>

#include <tw/math.hpp>

#include "platform/sdl/overlay/text_fit.hpp"

namespace tw {
struct OverlayCard;
}

namespace tw::sdl {

class TextCache;

// The close button's square on a screen of that size and density, in pixels: at least 48 dp on
// each side.
SDL_FRect closeButtonArea(Vec2 screen, float pixelsPerDp);
bool onCloseButton(Vec2 point, Vec2 screen, float pixelsPerDp);

// Where everything of the card lands, in pixels: each text's area is where it is drawn.
struct OverlayLayout {
    SDL_FRect panel{}, closeButton{};
    SDL_FRect title{}, body{}, closeLabel{};
    FittedText titleText, bodyText, closeText;
};
OverlayLayout layoutOverlay(TextCache& text, const OverlayCard& card, Vec2 screen,
                            float pixelsPerDp);

void drawOverlay(SDL_Renderer* renderer, TextCache& text, const OverlayCard& card, Vec2 screen,
                 float pixelsPerDp, bool closeShown);

}  // namespace tw::sdl
