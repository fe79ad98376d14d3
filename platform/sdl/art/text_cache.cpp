/*
 * Renders strings into white textures on demand and keeps them. texture() turns the wanted line
 * height into a point size, looks up text, size and wrap width together, and on a miss has font()
 * open that size over one shared byte buffer. Failures are kept as well: a null texture stays
 * under its key, and broken_ ends further font opening. Textures belong to the renderer, so
 * texturesLost() has to be told when they or it go.
 */
#include "platform/sdl/art/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <tw/log.hpp>

namespace tw::sdl {

TextCache::TextCache(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
                     std::string fontPath)
    : renderer_(renderer), data_(std::move(data)), fontPath_(std::move(fontPath)) {}

TextCache::~TextCache() {
    clear();
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

// Fonts stay open, since they do not depend on the renderer. Null entries go too, so a line that
// failed is tried again.
void TextCache::clear() {
    for (auto& [key, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    textures_.clear();
}

void TextCache::texturesLost(SDL_Renderer* remade) {
    if (!remade) return clear();
    textures_.clear();  // the old renderer took them with it
    renderer_ = remade;
}

TTF_Font* TextCache::font(int pointSize) {
    if (broken_) return nullptr;
    if (auto it = fonts_.find(pointSize); it != fonts_.end()) return it->second;
    if (fontBytes_.empty()) {
        try {
            fontBytes_ = data_->read(fontPath_);
        } catch (const AssetError& e) {
            diagnostics() << e.what() << "\n";
            broken_ = true;
            return nullptr;
        }
    }
    // The stream does not copy the bytes, so fontBytes_ must stay unchanged until the destructor
    // has closed the fonts.
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, /*freesrc=*/1, pointSize) : nullptr;
    if (!f) {
        diagnostics() << data_->name(fontPath_) << ": " << TTF_GetError() << "\n";
        broken_ = true;
        return nullptr;
    }
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);  // wrapped lines sit under each other
#endif
    fonts_.emplace(pointSize, f);
    return f;
}

SDL_Texture* TextCache::texture(const std::string& text, float lineHeight, int wrapWidth) {
    if (text.empty() || !(lineHeight >= 1)) return nullptr;
    // Measured at 100 points: a skip of 120 gives 1.2 per point, so a lineHeight of 36 asks for 30
    // points.
    if (skipPerPoint_ == 0) {
        constexpr int kProbe = 100;
        TTF_Font* probe = font(kProbe);
        if (!probe) return nullptr;
        skipPerPoint_ = static_cast<float>(TTF_FontLineSkip(probe)) / kProbe;
    }
    const int points =
        std::clamp(static_cast<int>(std::lround(lineHeight / skipPerPoint_)), 1, 1000);
    wrapWidth = std::max(wrapWidth, 0);
    const auto key = std::make_tuple(text, points, wrapWidth);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (TTF_Font* f = font(points)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth))) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    textures_.emplace(key, texture);
    return texture;
}

}  // namespace tw::sdl
