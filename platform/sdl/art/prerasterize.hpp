#pragma once
// Warming the raster cache for a scene before it shows: every sprite image, sprite collection
// entry, animator frame, image widget and particle image of the scene file, at the pixel size
// it will have at the camera's current scale, but for objects that start inactive (shown on
// demand: the parental gate, the end scene's ad card), whose pictures are made when they show.
// A scene that is already cached costs nothing.
#include <string>

#include <tw/camera.hpp>
#include <tw/math.hpp>
#include "platform/sdl/art/raster_cache.hpp"

namespace tw {
struct SceneData;
}

namespace tw::sdl {

class TextCache;

// The part of a picture of `full` pixels, centred at `center` on a screen of `screen` pixels,
// that the screen shows, as a crop of `full` (snapped out to a 32 px grid); `full` itself when
// the picture is no bigger than the screen or the screen shows most of it.
PixelSize visiblePart(PixelSize full, Vec2 center, Vec2 screen);

// A picture's world size at scale 1: the size asked for when non-zero, else the image's own.
Vec2 pictureWorldSize(Vec2 asked, const std::string& image, RasterCache& cache);

// Every picture of the scene, cached or not, at the pixel size it will have at the camera's
// current scale. A still background under another (the menu's interior behind its facade) is
// cut to what the upper one's holes show, which is known once the upper one has been made at
// this size; until then it is undecided: listed at the part the screen shows (more than it
// will need), or, when `undecided` is given, listed there instead.
PictureList picturesOf(const SceneData& scene, const Camera& camera, RasterCache& cache,
                       PictureList* undecided = nullptr);

// Every picture of the scene that is not cached yet, likewise.
PictureList picturesToRasterize(const SceneData& scene, const Camera& camera, RasterCache& cache,
                                PictureList* undecided = nullptr);

// The same pictures at a quarter of their size each way (a sixteenth of the pixels), cut the
// same way: quick stand-ins for a first frame that should not wait for the full art.
PictureList quarterSize(const PictureList& pictures);

// Queues a scene's art before its first frame, with no renderer needed: its quarter-size
// stand-ins urgently, for the first frame to wait for, and with `fullToo` behind them, for later
// (taken only by the patient workers), its full pictures and the parts a lower background's cut
// will be copied from, those first. Whatever of those is made by the first frame is in hand
// when the full pictures are asked for.
void queueFirstFrame(const SceneData& scene, const Camera& camera, RasterCache& cache,
                     bool fullToo = true);

// Rasterizes all of them now, side by side on the machine's cores, and the scene's text;
// returns how many pictures were made (0 when all were cached already).
// With `pictures` false, only the text.
int prerasterize(const SceneData& scene, const Camera& camera, RasterCache& cache,
                 TextCache* text = nullptr, bool pictures = true);

}  // namespace tw::sdl
