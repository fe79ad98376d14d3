#pragma once
// Which parts of a raster are solid and which are empty: tiles of 16x16 pixels in which every
// pixel, and every pixel next to it, has full alpha (or none). The renderer skips what solid
// tiles hide and draws them without blending, and does not draw empty ones. The one-pixel
// margin is what linear filtering reads beyond a tile, so a tile keeps its kind when the
// picture is drawn scaled or at a fractional position.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tw::sdl {

struct Opacity {
    static constexpr int kTile = 16;
    int w = 0, h = 0;  // the raster's pixels
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> solid;  // cols * rows, row by row
    std::vector<std::uint8_t> empty;  // likewise
    bool all = false;                 // every tile solid: the raster needs no blending

    bool at(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols && row < rows &&
               solid[static_cast<std::size_t>(row * cols + col)] != 0;
    }
    bool emptyAt(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols && row < rows &&
               empty[static_cast<std::size_t>(row * cols + col)] != 0;
    }
    // Every tile holding texels [x0, x1) x [y0, y1) is solid (false outside the raster).
    bool solidOver(float x0, float y0, float x1, float y1) const;
};

// The mask of a 32-bit surface with alpha; none solid for any other.
Opacity opacityOf(SDL_Surface* surface);

}  // namespace tw::sdl
