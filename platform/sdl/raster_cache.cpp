#include "platform/sdl/raster_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/sdl/svg_size.hpp"

namespace tw::sdl {

PixelSize PixelSize::of(Vec2 px) {
    auto side = [](float v) {
        if (!(v > 1)) return 1;
        return static_cast<int>(std::lround(std::min(v, 4096.0f)));
    };
    return {side(px.x), side(px.y)};
}

RasterCache::RasterCache(SDL_Renderer* renderer, std::filesystem::path artDir)
    : renderer_(renderer), artDir_(std::move(artDir)) {}

RasterCache::~RasterCache() {
    clear();
}

void RasterCache::clear() {
    for (auto& [key, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    textures_.clear();
}

void RasterCache::complain(const std::string& image, const std::string& why) {
    if (complained_.insert(image).second) std::cerr << "art/" << image << ": " << why << "\n";
}

const std::string* RasterCache::source(const std::string& image) {
    auto it = sources_.find(image);
    if (it == sources_.end()) {
        std::ifstream in(artDir_ / image, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        it = sources_.emplace(image, text.str()).first;
        if (!in) complain(image, "cannot be read");
    }
    return it->second.empty() ? nullptr : &it->second;
}

std::optional<Vec2> RasterCache::naturalSize(const std::string& image) {
    auto it = natural_.find(image);
    if (it != natural_.end()) return it->second;
    std::optional<Vec2> size;
    if (const std::string* svg = source(image)) {
        if (auto units = svgDeclaredSize(*svg))
            size = Vec2{units->x / kUnitsPerWorldUnit, units->y / kUnitsPerWorldUnit};
        else
            complain(image, "declares no width and height");
    }
    natural_.emplace(image, size);
    return size;
}

bool RasterCache::has(const std::string& image, PixelSize size) const {
    return textures_.count({image, size.w, size.h}) != 0;
}

SDL_Texture* RasterCache::texture(const std::string& image, PixelSize size) {
    const auto key = std::make_tuple(image, size.w, size.h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (const std::string* svg = source(image)) {
        const Uint64 begin = SDL_GetPerformanceCounter();
        SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, size.w, size.h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (surface) {
            // SDL_image rounds the surface size up, so 100 units asked at 60 px can come back
            // 61 px wide with an empty last column: keep exactly the asked-for pixels.
            SDL_Surface* exact = surface;
            if (surface->w > size.w || surface->h > size.h)
                exact = SDL_CreateRGBSurfaceWithFormatFrom(
                    surface->pixels, std::min(surface->w, size.w), std::min(surface->h, size.h),
                    surface->format->BitsPerPixel, surface->pitch, surface->format->format);
            if (exact) texture = SDL_CreateTextureFromSurface(renderer_, exact);
            if (exact && exact != surface) SDL_FreeSurface(exact);
            SDL_FreeSurface(surface);
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when turned or scaled
        } else
            complain(image, std::string("cannot be rasterized: ") + SDL_GetError());
        ++rasterizations_;
        rasterSeconds_ += static_cast<double>(SDL_GetPerformanceCounter() - begin) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    }
    textures_.emplace(key, texture);  // a failure is remembered too, so it is tried once
    return texture;
}

}  // namespace tw::sdl
