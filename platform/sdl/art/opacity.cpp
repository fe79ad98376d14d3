#include "platform/sdl/art/opacity.hpp"

#include <algorithm>
#include <cmath>

namespace tw::sdl {

bool Opacity::solidOver(float x0, float y0, float x1, float y1) const {
    if (!(x0 >= 0 && y0 >= 0 && x1 <= static_cast<float>(w) && y1 <= static_cast<float>(h)) ||
        !(x1 > x0 && y1 > y0))
        return false;
    const int c0 = static_cast<int>(x0) / kTile, r0 = static_cast<int>(y0) / kTile;
    const int c1 = std::min(cols - 1, static_cast<int>(std::ceil(x1) - 1) / kTile);
    const int r1 = std::min(rows - 1, static_cast<int>(std::ceil(y1) - 1) / kTile);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!at(c, r)) return false;
    return true;
}

Opacity opacityOf(SDL_Surface* s) {
    Opacity o;
    if (!s) return o;
    o.w = s->w;
    o.h = s->h;
    o.cols = (s->w + Opacity::kTile - 1) / Opacity::kTile;
    o.rows = (s->h + Opacity::kTile - 1) / Opacity::kTile;
    o.solid.assign(static_cast<std::size_t>(o.cols) * static_cast<std::size_t>(o.rows), 0);
    o.empty = o.solid;
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel != 4 || f->Amask == 0 || s->w <= 0 || s->h <= 0) return o;
    SDL_LockSurface(s);
    // Per pixel row and tile column: whether the tile's pixels of that row, and one more on
    // each side, are all opaque (bit 1), or all transparent (bit 2).
    std::vector<std::uint8_t> rowKind(static_cast<std::size_t>(o.cols) *
                                      static_cast<std::size_t>(s->h));
    std::vector<std::uint8_t> kind(static_cast<std::size_t>(s->w));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = row[x] & f->Amask;
            kind[static_cast<std::size_t>(x)] = a == f->Amask ? 1 : a == 0 ? 2 : 0;
        }
        for (int c = 0; c < o.cols; ++c) {
            const int x0 = std::max(0, c * Opacity::kTile - 1);
            const int x1 = std::min(s->w, (c + 1) * Opacity::kTile + 1);
            std::uint8_t all = 3;
            for (int x = x0; x < x1 && all; ++x) all &= kind[static_cast<std::size_t>(x)];
            rowKind[cell(y, c, o.cols)] = all;
        }
    }
    SDL_UnlockSurface(s);
    o.all = true;
    for (int r = 0; r < o.rows; ++r)
        for (int c = 0; c < o.cols; ++c) {
            const int y0 = std::max(0, r * Opacity::kTile - 1);
            const int y1 = std::min(s->h, (r + 1) * Opacity::kTile + 1);
            std::uint8_t all = 3;
            for (int y = y0; y < y1 && all; ++y) all &= rowKind[cell(y, c, o.cols)];
            o.solid[cell(r, c, o.cols)] = (all & 1) != 0;
            o.empty[cell(r, c, o.cols)] = (all & 2) != 0;
            o.all = o.all && (all & 1) != 0;
        }
    return o;
}

}  // namespace tw::sdl
