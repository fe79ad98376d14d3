/*
 * Draws a modal card straight onto the renderer, back to front: a dark veil, the panel with its
 * outline, two centred texts and, if asked, the close button. All sizes are fractions of the
 * screen, worked out afresh on each call, so nothing is stored between frames. Drawing and hit
 * testing both take the button from closeButtonArea, which keeps the touch area on what is seen.
 */
#include "platform/sdl/overlay_view.hpp"

#include <algorithm>

#include <tw/overlay.hpp>
#include "platform/sdl/text_cache.hpp"

namespace tw::sdl {

namespace {

// The panel: most of the screen, centred.
SDL_FRect panel(Vec2 screen) {
    const float w = screen.x * 0.8f, h = screen.y * 0.8f;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

void outline(SDL_Renderer* r, SDL_FRect area, float thickness) {
    SDL_SetRenderDrawColor(r, 0x3B, 0x2F, 0x4A, 255);
    // The bars lie inside the area, so the outline never widens it; they overlap at the corners,
    // which does not show in an opaque colour.
    const SDL_FRect sides[] = {{area.x, area.y, area.w, thickness},
                               {area.x, area.y + area.h - thickness, area.w, thickness},
                               {area.x, area.y, thickness, area.h},
                               {area.x + area.w - thickness, area.y, thickness, area.h}};
    SDL_RenderFillRectsF(r, sides, 4);
}

void centredText(SDL_Renderer* r, TextCache& text, const std::string& line, float height, Vec2 at) {
    SDL_Texture* t = text.texture(line, height);
    int w = 0, h = 0;
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return;
    // Colour and alpha mods stay on a texture between draws, so both are set each time.
    SDL_SetTextureColorMod(t, 0x3B, 0x2F, 0x4A);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_FRect dst{at.x - static_cast<float>(w) / 2, at.y - static_cast<float>(h) / 2,
                        static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(r, t, nullptr, &dst);
}

}  // namespace

SDL_FRect closeButtonArea(Vec2 screen) {
    const SDL_FRect p = panel(screen);
    // On 1920 by 1080 the side is 129.6, and the button sits a fifth of that, about 26 pixels, in
    // from the panel's top and right edges.
    const float side = std::min(screen.x, screen.y) * 0.12f;
    return {p.x + p.w - side * 1.2f, p.y + side * 0.2f, side, side};
}

bool onCloseButton(Vec2 point, Vec2 screen) {
    const SDL_FRect b = closeButtonArea(screen);
    return point.x >= b.x && point.x <= b.x + b.w && point.y >= b.y && point.y <= b.y + b.h;
}

void drawOverlay(SDL_Renderer* r, TextCache& text, const OverlayCard& card, Vec2 screen,
                 bool closeShown) {
    // Without blending the fill would replace the game with black; at alpha 160 about 37% of its
    // brightness still comes through.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 160);
    SDL_RenderFillRectF(r, nullptr);
    const SDL_FRect p = panel(screen);
    SDL_SetRenderDrawColor(r, 0xFF, 0xF4, 0xDE, 255);
    SDL_RenderFillRectF(r, &p);
    const float line = std::min(screen.x, screen.y) * 0.1f;
    outline(r, p, line * 0.08f);
    centredText(r, text, card.title, line, {screen.x / 2, p.y + p.h * 0.35f});
    centredText(r, text, card.body, line * 0.5f, {screen.x / 2, p.y + p.h * 0.6f});
    if (!closeShown) return;
    const SDL_FRect b = closeButtonArea(screen);
    SDL_SetRenderDrawColor(r, 0xFF, 0xA2, 0x4C, 255);
    SDL_RenderFillRectF(r, &b);
    outline(r, b, line * 0.06f);
    centredText(r, text, "X", b.h * 0.8f, {b.x + b.w / 2, b.y + b.h / 2});
}

}  // namespace tw::sdl
