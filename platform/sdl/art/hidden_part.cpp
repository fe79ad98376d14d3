#include "platform/sdl/art/hidden_part.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sdl/art/opacity.hpp"

namespace tw::sdl {

namespace {

constexpr int kGrid = 32;
// Around each tile that is not solid: a screen tile of the renderer's covering (16 px) and its
// two pixels of margin, and one for a fractional place. A screen tile the upper picture does
// not wholly cover then lies wholly inside the part, so the two together still cover the
// screen and it is not cleared first.
constexpr float kMargin = 16 + 2 + 1;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(float ax0, float ay0, float ax1, float ay1) {
        if (!(ax1 > ax0 && ay1 > ay0)) return;
        if (!any) {
            *this = {ax0, ay0, ax1, ay1, true};
            return;
        }
        x0 = std::min(x0, ax0);
        y0 = std::min(y0, ay0);
        x1 = std::max(x1, ax1);
        y1 = std::max(y1, ay1);
    }
};

// The raster's rectangle in the whole picture's pixels.
struct Span {
    int x, y, w, h;
};
Span spanOf(const PixelSize& s) {
    return s.cropped() ? Span{s.cropX, s.cropY, s.cropW, s.cropH} : Span{0, 0, s.w, s.h};
}

}  // namespace

PixelSize partShownUnder(const PlacedRaster& below, const PlacedRaster& above, const Opacity& mask,
                         Vec2 screen) {
    const Span up = spanOf(above.size);
    if (mask.w != up.w || mask.h != up.h) return below.size;
    // Screen pixels that the solid tiles, less the margin, do not cover: those outside the
    // upper raster (none when it was cut to the screen: it reaches past every edge) and those
    // near a tile that is not solid.
    const float ax0 = above.topLeft.x + static_cast<float>(up.x),
                ay0 = above.topLeft.y + static_cast<float>(up.y);
    const float ax1 = ax0 + static_cast<float>(up.w), ay1 = ay0 + static_cast<float>(up.h);
    Box shown;
    shown.add(0, 0, std::min(ax0, screen.x), screen.y);     // left of it
    shown.add(std::max(ax1, 0.0f), 0, screen.x, screen.y);  // right of it
    shown.add(0, 0, screen.x, std::min(ay0, screen.y));     // above it
    shown.add(0, std::max(ay1, 0.0f), screen.x, screen.y);  // below it
    for (int r = 0; r < mask.rows; ++r)
        for (int c = 0; c < mask.cols; ++c) {
            if (mask.at(c, r)) continue;
            const float x0 = ax0 + static_cast<float>(c * Opacity::kTile),
                        y0 = ay0 + static_cast<float>(r * Opacity::kTile);
            const float x1 = ax0 + static_cast<float>(std::min(mask.w, (c + 1) * Opacity::kTile)),
                        y1 = ay0 + static_cast<float>(std::min(mask.h, (r + 1) * Opacity::kTile));
            shown.add(std::max(x0 - kMargin, 0.0f), std::max(y0 - kMargin, 0.0f),
                      std::min(x1 + kMargin, screen.x), std::min(y1 + kMargin, screen.y));
        }
    const Span was = spanOf(below.size);
    PixelSize part = below.size.whole();
    if (!shown.any) {
        // All of it hidden: the smallest part stands for it.
        part.cropX = was.x;
        part.cropY = was.y;
        part.cropW = std::min(kGrid, was.w);
        part.cropH = std::min(kGrid, was.h);
        return part;
    }
    // In the lower picture's pixels, snapped out to the grid, within what it was.
    auto snap = [](float v, bool outward) {
        return static_cast<int>(outward ? std::ceil(v / kGrid) : std::floor(v / kGrid)) * kGrid;
    };
    const int x0 = std::max(was.x, snap(shown.x0 - below.topLeft.x, false));
    const int y0 = std::max(was.y, snap(shown.y0 - below.topLeft.y, false));
    const int x1 = std::min(was.x + was.w, snap(shown.x1 - below.topLeft.x, true));
    const int y1 = std::min(was.y + was.h, snap(shown.y1 - below.topLeft.y, true));
    if (x1 <= x0 || y1 <= y0) return below.size;
    if (static_cast<long>(x1 - x0) * (y1 - y0) >= static_cast<long>(was.w) * was.h)
        return below.size;
    part.cropX = x0;
    part.cropY = y0;
    part.cropW = x1 - x0;
    part.cropH = y1 - y0;
    // Cut out of the part it was, made as that part, so that its pixels are the same.
    const bool made = below.size.fromW > 0;
    part.fromX = made ? below.size.fromX : was.x;
    part.fromY = made ? below.size.fromY : was.y;
    part.fromW = made ? below.size.fromW : was.w;
    part.fromH = made ? below.size.fromH : was.h;
    return part;
}

}  // namespace tw::sdl
