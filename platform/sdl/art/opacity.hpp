#pragma once
// Which parts of a raster are solid and which are empty: tiles of 16x16 pixels in which every
// pixel, and every pixel next to it, has full alpha (or none). The renderer skips what solid
// tiles hide and draws them without blending, and does not draw empty ones. The one-pixel
// margin is what linear filtering reads beyond a tile, so a tile keeps its kind when the
// picture is drawn scaled or at a fractional position.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::sdl {

// The place of tile (col, row) in a grid of `cols` columns stored row by row, worked out in
// std::size_t, so that no product of two ints is formed before the widening.
inline std::size_t cell(int row, int col, int cols) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col);
}

struct Opacity {
    static constexpr int kTile = 16;
    int w = 0, h = 0;  // the raster's pixels
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> solid;  // cols * rows, row by row
    std::vector<std::uint8_t> empty;  // likewise
    bool all = false;                 // every tile solid: the raster needs no blending

    bool at(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols && row < rows && solid[cell(row, col, cols)] != 0;
    }
    bool emptyAt(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols && row < rows && empty[cell(row, col, cols)] != 0;
    }
    // Every tile holding texels [x0, x1) x [y0, y1) is solid (false outside the raster).
    bool solidOver(float x0, float y0, float x1, float y1) const;
};

// The mask of a 32-bit surface with alpha; none solid for any other.
Opacity opacityOf(SDL_Surface* surface);

}  // namespace tw::sdl
