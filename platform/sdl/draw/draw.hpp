#pragma once
// Drawing: where each sprite lands on screen, particles, the scene renderer that collects a
// frame's draws into the draw list (each pixel drawn about once), and the counts of pixels
// drawn and bytes held.
//
// It may use the rooms below it: art, overlay (cmake/layers.cmake holds it to that).
#include "platform/sdl/draw/draw_counts.hpp"
#include "platform/sdl/draw/draw_list.hpp"
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "platform/sdl/draw/sprite_placement.hpp"
