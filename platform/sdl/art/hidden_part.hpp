#pragma once
// A background under another one that stays put (the menu's workshop interior behind its
// facade) shows only through the upper one's holes: it is rasterized only as far as those
// holes reach, so what the upper picture hides is neither made nor held.
#include <tw/math.hpp>
#include "platform/sdl/art/raster_cache.hpp"

namespace tw::sdl {

struct Opacity;

// Where a picture's raster lies on the screen: its size (and part), and the screen place of
// the whole picture's top left corner, drawn unturned at one texel a pixel.
struct PlacedRaster {
    PixelSize size;
    Vec2 topLeft;
};

// The part of `below` that the screen shows past the solid tiles (`mask`) of `above`, drawn
// over it, as a crop of `below` snapped out to a 32 px grid (within the part it already was).
// A margin is kept around the holes: filtering at a fractional place reads a texel beyond a
// tile, and the renderer covers the screen in tiles of its own. `below` itself when that would
// not make it smaller.
PixelSize partShownUnder(const PlacedRaster& below, const PlacedRaster& above, const Opacity& mask,
                         Vec2 screen);

}  // namespace tw::sdl
