/*
 * Paints the simulated banner in layers, each covering part of the one before: strip, white ad
 * box, edge lines, then the label. It leaves the renderer's blend mode and draw colour changed.
 */
#include "platform/sdl/overlay/banner_view.hpp"

#include <algorithm>
#include <tw/banner.hpp>

#include "platform/sdl/overlay/text_fit.hpp"

namespace tw::sdl {

namespace {
constexpr float kCreativeDp = 320;  // a phone banner's ad is 320 dp wide, centred in the strip
}

void drawBanner(SDL_Renderer* r, TextCache& text, const std::string& label, Vec2 screen,
                float perDp) {
    const ScreenArea a = bannerArea(screen, perDp);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const SDL_FRect strip{a.x, a.y, a.w, a.h};
    SDL_SetRenderDrawColor(r, 0xFF, 0xF4, 0xDE, 255);
    SDL_RenderFillRectF(r, &strip);
    // One dp thick, but at least a pixel, so the edges stay visible on low-density screens.
    const float line = std::max(1.0f, perDp);
    // At 2 pixels per dp the ad is 640 pixels wide; a narrower strip caps it at its own width.
    const float w = std::min(kCreativeDp * perDp, a.w);
    const SDL_FRect creative{(a.w - w) / 2, a.y + line, w, a.h - 2 * line};
    SDL_SetRenderDrawColor(r, 0xFF, 0xFF, 0xFF, 255);
    SDL_RenderFillRectF(r, &creative);
    SDL_SetRenderDrawColor(r, 0x3B, 0x2F, 0x4A, 255);
    const SDL_FRect edges[] = {{0, a.h - line, a.w, line},
                               {creative.x, creative.y, line, creative.h},
                               {creative.x + creative.w - line, creative.y, line, creative.h}};
    SDL_RenderFillRectsF(r, edges, 3);
    const FittedText t =
        fitText(text, label, creative.h * 0.6f, {creative.w * 0.9f, creative.h * 0.8f});
    // Without a label texture the banner still shows, only blank.
    if (!t.texture) return;
    // Colour and alpha mods stay on a texture between draws, so both are set each time.
    SDL_SetTextureColorMod(t.texture, 0x3B, 0x2F, 0x4A);
    SDL_SetTextureAlphaMod(t.texture, 255);
    const SDL_FRect at{creative.x + (creative.w - t.w) / 2, creative.y + (creative.h - t.h) / 2,
                       t.w, t.h};
    SDL_RenderCopyF(r, t.texture, nullptr, &at);
}

}  // namespace tw::sdl
