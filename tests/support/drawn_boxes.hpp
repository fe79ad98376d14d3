#pragma once
// Where a picture is drawn: the box around its drawn (not transparent) pixels, in the world. A
// hose drawn in the left half of its picture shows nothing on the right, and a round button's
// picture leaves its corners empty. For the SDL front end's tests (it reads the art with
// SDL_image).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <tw/engine.hpp>
#include "platform/sdl/art/svg_size.hpp"

namespace tw::test {

struct Rect {
    float left, right, bottom, top;  // world units
    bool outsideView(float halfWidth) const { return right <= -halfWidth || left >= halfWidth; }
    bool overlaps(const Rect& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    Rect joined(const Rect& o) const {
        return {std::min(left, o.left), std::max(right, o.right), std::min(bottom, o.bottom),
                std::max(top, o.top)};
    }
};

class DrawnBoxes {
  public:
    static constexpr float kUnitsPerWorldUnit = 100;  // SVG user units in one world unit

    // The object's drawn box as it stands, unturned.
    std::optional<Rect> box(const GameObject& obj) {
        const Sprite* sprite = obj.findComponent<Sprite>();
        if (!sprite) return std::nullopt;
        const auto drawn = part(*sprite);
        if (!drawn) return std::nullopt;
        const Vec3 p = obj.transform().position();
        const Vec2 k = obj.transform().worldScale2D();  // a negative scale mirrors
        const float ax = p.x + drawn->left * k.x, bx = p.x + drawn->right * k.x;
        const float ay = p.y + drawn->bottom * k.y, by = p.y + drawn->top * k.y;
        return Rect{std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)};
    }
    static bool drawn(const GameObject& obj) {
        const Sprite* sprite = obj.findComponent<Sprite>();
        return !obj.destroyed() && sprite && sprite->rendererOn && sprite->color.a > 0 &&
               obj.activeInHierarchy();
    }

    // The drawn part of a sprite's picture around its centre, in world units at scale 1: all of
    // it for a sprite given a size of its own.
    std::optional<Rect> part(const Sprite& sprite) {
        if (sprite.size.x != 0 || sprite.size.y != 0)
            return Rect{-sprite.size.x / 2, sprite.size.x / 2, -sprite.size.y / 2,
                        sprite.size.y / 2};
        auto [it, fresh] = parts_.try_emplace(sprite.image);
        if (fresh) it->second = measure(sprite.image);
        return it->second;
    }

  private:
    static std::optional<Rect> measure(const std::string& image) {
        const auto file = std::filesystem::path(TW_GAME_DATA) / "assets/art" / image;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const auto declared = sdl::svgDeclaredSize(text.str());
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!declared || !loaded) {
            if (loaded) SDL_FreeSurface(loaded);
            ADD_FAILURE() << image << " cannot be read";
            return std::nullopt;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                if (row[x * 4 + 3] == 0) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        const float w = static_cast<float>(rgba->w), h = static_cast<float>(rgba->h);
        SDL_FreeSurface(rgba);
        if (x1 < 0) return Rect{0, 0, 0, 0};
        // Pixels to world units: the picture's own size is its declared size in SVG units.
        const float ux = declared->x / kUnitsPerWorldUnit / w;
        const float uy = declared->y / kUnitsPerWorldUnit / h;
        return Rect{
            (static_cast<float>(x0) - w / 2) * ux, (static_cast<float>(x1 + 1) - w / 2) * ux,
            (h / 2 - static_cast<float>(y1 + 1)) * uy, (h / 2 - static_cast<float>(y0)) * uy};
    }
    std::map<std::string, std::optional<Rect>> parts_;
};

}  // namespace tw::test
