#pragma once
// Art: SVG pictures rasterized at their size on screen (RasterCache, off the frame on worker
// threads), their 16x16 tile masks, the part of a background the screen or the picture above
// shows, the scene's art with its warm-up and memory budget (SceneArt), and text rasters.
//
// It may use the rooms below it: none (cmake/layers.cmake holds it to that).
#include "platform/sdl/art/hidden_part.hpp"
#include "platform/sdl/art/opacity.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/art/scene_art.hpp"
#include "platform/sdl/art/svg_size.hpp"
#include "platform/sdl/art/text_cache.hpp"
