#pragma once
// Held upright, the game has no room: the screen shows a wordless picture of the phone turning
// onto its side (assets/art/turn_phone.svg) over the wall colour, and the window holds the game
// still (see Lifecycle) until it is turned back.
#include <SDL.h>

#include <memory>

#include <tw/asset_source.hpp>
#include <tw/math.hpp>

namespace tw::sdl {

// Taller than wide.
inline bool upright(Vec2 screen) {
    return screen.y > screen.x;
}

class TurnPhone {
  public:
    explicit TurnPhone(std::shared_ptr<const AssetSource> data) : data_(std::move(data)) {}
    ~TurnPhone();
    TurnPhone(const TurnPhone&) = delete;
    TurnPhone& operator=(const TurnPhone&) = delete;

    // Covers the whole output: the wall colour, the picture fitted in the middle.
    void draw(SDL_Renderer* renderer, Vec2 screen);
    // The renderer's textures are gone (SDL_RENDER_DEVICE_RESET), or the renderer with them
    // (`rendererGone`): the picture is made again when next drawn.
    void texturesLost(bool rendererGone = false);
    // Where the picture lands on a screen of that size, in pixels (fitted, centred).
    static SDL_Rect placement(Vec2 screen);

  private:
    std::shared_ptr<const AssetSource> data_;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* madeFor_ = nullptr;
    int w_ = 0, h_ = 0;
    bool broken_ = false;  // reported once; the wall colour alone still covers the game
};

}  // namespace tw::sdl
