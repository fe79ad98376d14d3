/*
 * Lays out and draws the ad card: a dimmed screen, a panel with title and body, and a close
 * button. Sizes derive from the screen size and pixel density on each call, with no layout kept
 * between frames. Drawing and hit testing both take the button from closeButtonArea, so they agree
 * as long as they are given the same screen and density.
 */
#include "platform/sdl/overlay/overlay_view.hpp"

#include <algorithm>
#include <tw/overlay.hpp>

#include "platform/sdl/art/text_cache.hpp"

namespace tw::sdl {

namespace {

constexpr float kCloseSideDp = 48;  // a child's fingertip, at the least

// The panel: most of the screen, centred.
SDL_FRect panel(Vec2 screen) {
    const float w = screen.x * 0.8f, h = screen.y * 0.8f;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

void outline(SDL_Renderer* r, SDL_FRect area, float thickness) {
    SDL_SetRenderDrawColor(r, 0x3B, 0x2F, 0x4A, 255);
    const SDL_FRect sides[] = {{area.x, area.y, area.w, thickness},
                               {area.x, area.y + area.h - thickness, area.w, thickness},
                               {area.x, area.y, thickness, area.h},
                               {area.x + area.w - thickness, area.y, thickness, area.h}};
    SDL_RenderFillRectsF(r, sides, 4);
}

// Fits `line` into a box of `size` centred at `at`; gives the area it is drawn in.
SDL_FRect fitCentred(TextCache& text, const std::string& line, float height, Vec2 at, Vec2 size,
                     FittedText& fitted) {
    fitted = fitText(text, line, height, size);
    return {at.x - fitted.w / 2, at.y - fitted.h / 2, fitted.w, fitted.h};
}

void drawText(SDL_Renderer* r, const FittedText& text, SDL_FRect at) {
    if (!text.texture) return;
    SDL_SetTextureColorMod(text.texture, 0x3B, 0x2F, 0x4A);
    SDL_SetTextureAlphaMod(text.texture, 255);
    SDL_RenderCopyF(r, text.texture, nullptr, &at);
}

}  // namespace

SDL_FRect closeButtonArea(Vec2 screen, float pixelsPerDp) {
    const SDL_FRect p = panel(screen);
    // A share of the screen, but never smaller than a fingertip, nor more than the panel holds.
    const float side = std::min(
        std::max(std::min(screen.x, screen.y) * 0.12f, kCloseSideDp * pixelsPerDp), p.h * 0.4f);
    // Leaves a gap of a fifth of the side to the panel's top and right edges.
    return {p.x + p.w - side * 1.2f, p.y + side * 0.2f, side, side};
}

// Edges count as inside. This tests position only: the caller must know whether the button is
// currently shown.
bool onCloseButton(Vec2 point, Vec2 screen, float pixelsPerDp) {
    const SDL_FRect b = closeButtonArea(screen, pixelsPerDp);
    return point.x >= b.x && point.x <= b.x + b.w && point.y >= b.y && point.y <= b.y + b.h;
}

OverlayLayout layoutOverlay(TextCache& text, const OverlayCard& card, Vec2 screen,
                            float pixelsPerDp) {
    OverlayLayout l;
    l.panel = panel(screen);
    l.closeButton = closeButtonArea(screen, pixelsPerDp);
    const SDL_FRect& p = l.panel;
    const float line = std::min(screen.x, screen.y) * 0.1f;
    // The title between the close button's column and its mirror on the left; the body below.
    const float titleWidth = p.w - 2 * (p.x + p.w - l.closeButton.x);
    l.title = fitCentred(text, card.title, line, {screen.x / 2, p.y + p.h * 0.3f},
                         {titleWidth, p.h * 0.28f}, l.titleText);
    l.body = fitCentred(text, card.body, line * 0.5f, {screen.x / 2, p.y + p.h * 0.68f},
                        {p.w * 0.88f, p.h * 0.5f}, l.bodyText);
    const SDL_FRect& b = l.closeButton;
    // The label is laid out even when the button will not be drawn; drawOverlay decides that.
    l.closeLabel = fitCentred(text, "X", b.h * 0.8f, {b.x + b.w / 2, b.y + b.h / 2},
                              {b.w * 0.8f, b.h * 0.8f}, l.closeText);
    return l;
}

void drawOverlay(SDL_Renderer* r, TextCache& text, const OverlayCard& card, Vec2 screen,
                 float pixelsPerDp, bool closeShown) {
    // The dimming below needs blending: without it, the black at alpha 160 would hide the scene
    // completely.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 160);
    // A null rectangle fills the whole render target, so the scene around the panel is dimmed too.
    SDL_RenderFillRectF(r, nullptr);
    const OverlayLayout l = layoutOverlay(text, card, screen, pixelsPerDp);
    SDL_SetRenderDrawColor(r, 0xFF, 0xF4, 0xDE, 255);
    SDL_RenderFillRectF(r, &l.panel);
    const float line = std::min(screen.x, screen.y) * 0.1f;
    outline(r, l.panel, line * 0.08f);
    drawText(r, l.titleText, l.title);
    drawText(r, l.bodyText, l.body);
    // Everything of the button comes after this point, so a hidden one leaves no trace on the
    // card.
    if (!closeShown) return;
    SDL_SetRenderDrawColor(r, 0xFF, 0xA2, 0x4C, 255);
    SDL_RenderFillRectF(r, &l.closeButton);
    outline(r, l.closeButton, line * 0.06f);
    drawText(r, l.closeText, l.closeLabel);
}

}  // namespace tw::sdl
