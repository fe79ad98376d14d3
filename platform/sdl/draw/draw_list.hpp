#pragma once
// A frame's draws, collected in order and then issued so that each screen pixel is drawn about
// once: a draw, or the part of it, that solid parts of later draws hide entirely is skipped,
// solid parts are drawn without blending, and the clear is skipped when solid draws cover the
// screen. The picture is the same as drawing everything in order (a solid texel with full
// alpha replaces what is under it whatever that was). A draw whose texels land one to one on
// whole pixels is sampled nearest, the rest linearly. Counts the pixels it fills.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tw::sdl {

struct Opacity;

struct DrawOp {
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    SDL_FRect dst{};  // where the whole texture lands
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    const Opacity* opacity = nullptr;  // null: nothing of it is known to be solid
};

class DrawList {
  public:
    void clear() { ops_.clear(); }
    void add(const DrawOp& op) { ops_.push_back(op); }
    bool empty() const { return ops_.empty(); }

    // Clears to `background` (unless solid draws cover the screen) and issues the draws.
    // `cull` false draws every op whole and blended, in order, as a plain renderer would (the
    // reference the tests compare with). Returns the pixels filled, clipped to the screen.
    double issue(SDL_Renderer* renderer, int screenW, int screenH, SDL_Color background,
                 bool cull = true);

  private:
    std::vector<DrawOp> ops_;
};

// Whether the draw puts its texels one to one on whole pixels (its raster is its size, unturned),
// so that nearest sampling draws what linear does: within 1/1024 px of it on a renderer that
// places draws exactly (`exactPlaces`, GL), at exactly the texture's size on SDL's software one.
bool samplesOneToOne(const DrawOp& op, bool exactPlaces);

// The screen area a draw of `dst` turned by `angle` fills, clipped to the screen (for a turned
// one, its bounding box's clipped share of its area).
double filledArea(const SDL_FRect& dst, double angle, int screenW, int screenH);

}  // namespace tw::sdl
