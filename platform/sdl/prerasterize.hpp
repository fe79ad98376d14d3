#pragma once
// Warming the raster cache for a scene before it shows: every sprite image, sprite collection
// entry, animator frame, image widget and particle image of the scene file, at the pixel size
// it will have at the camera's current scale. A scene that is already cached costs nothing.
#include <string>

#include "engine/camera.hpp"
#include "engine/math.hpp"

namespace tw {
struct SceneData;
}

namespace tw::sdl {

class RasterCache;
class TextCache;

// A picture's world size at scale 1: the size asked for when non-zero, else the image's own.
Vec2 pictureWorldSize(Vec2 asked, const std::string& image, RasterCache& cache);

// Returns how many pictures were rasterized now (0 when all were cached already); stops after
// `limit` new ones when that is positive, so the work can be spread over frames.
int prerasterize(const SceneData& scene, const Camera& camera, RasterCache& cache,
                 TextCache* text = nullptr, int limit = 0);

}  // namespace tw::sdl
