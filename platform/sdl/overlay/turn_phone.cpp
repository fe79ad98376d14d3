/*
 * Fills the screen with one colour and draws an SVG over it, kept as a texture that is rasterized
 * for the exact pixels it covers. Each draw works out the placement first and makes the texture
 * again only when the size or the renderer differs from the last attempt. A failed attempt ends
 * all further ones for this object, leaving the plain fill.
 */
#include "platform/sdl/overlay/turn_phone.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <tw/log.hpp>

namespace tw::sdl {

namespace {
const char* const kFile = "assets/art/turn_phone.svg";
// The picture's own size in user units (its viewBox).
constexpr float kArtW = 800, kArtH = 1200;
}  // namespace

TurnPhone::~TurnPhone() {
    if (texture_) SDL_DestroyTexture(texture_);
}

// A destroyed renderer has already freed its textures, so destroying this one again would be a
// double free.
void TurnPhone::texturesLost(bool rendererGone) {
    if (texture_ && !rendererGone) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    madeFor_ = nullptr;
}

// On 1080 by 1920 the scale is min(1.35, 1.6) = 1.35, so the picture is 1080 by 1620 and starts
// 150 pixels down.
SDL_Rect TurnPhone::placement(Vec2 screen) {
    const float scale = std::min(screen.x / kArtW, screen.y / kArtH);
    const int w = std::max(1, static_cast<int>(std::lround(kArtW * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kArtH * scale)));
    return {static_cast<int>(std::lround((screen.x - static_cast<float>(w)) / 2)),
            static_cast<int>(std::lround((screen.y - static_cast<float>(h)) / 2)), w, h};
}

void TurnPhone::draw(SDL_Renderer* r, Vec2 screen) {
    SDL_SetRenderDrawColor(r, 0xF6, 0xDF, 0xC0, 0xFF);  // the workshop's wall
    SDL_RenderFillRect(r, nullptr);
    const SDL_Rect at = placement(screen);
    if ((at.w != w_ || at.h != h_ || r != madeFor_) && !broken_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        std::string svg;
        try {
            svg = data_->read(kFile);
        } catch (const AssetError& e) {
            diagnostics() << e.what() << "\n";
        }
        // The stream reads from svg's own memory without copying it, so the string has to live
        // until the stream is closed.
        SDL_RWops* rw =
            svg.empty() ? nullptr : SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, at.w, at.h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (s) {
            texture_ = SDL_CreateTextureFromSurface(r, s);
            SDL_FreeSurface(s);
        }
        if (!texture_) {
            if (!svg.empty())
                diagnostics() << data_->name(kFile) << ": cannot be drawn: " << SDL_GetError()
                              << "\n";
            broken_ = true;
        }
        w_ = at.w;
        h_ = at.h;
        madeFor_ = r;
    }
    if (texture_) SDL_RenderCopy(r, texture_, nullptr, &at);
}

}  // namespace tw::sdl
