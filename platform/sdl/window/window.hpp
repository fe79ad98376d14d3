#pragma once
// The window: SDL started and a display found, the window's loop and lifecycle (away, upright,
// ad cards), touch and mouse input and its recording, frame pacing, the GL driver's warm-up, the
// engine's platform services (sound, particles, opening a link), and screenshots.
//
// It may use the rooms below it: sound, art, overlay, draw, diagnostics (cmake/layers.cmake holds
// it to that).
#include "platform/sdl/window/frame_pacer.hpp"
#include "platform/sdl/window/gl_warm_up.hpp"
#include "platform/sdl/window/input_recorder.hpp"
#include "platform/sdl/window/keep_gl_driver.hpp"
#include "platform/sdl/window/lifecycle.hpp"
#include "platform/sdl/window/lost_display.hpp"
#include "platform/sdl/window/pointer_input.hpp"
#include "platform/sdl/window/screen_insets.hpp"
#include "platform/sdl/window/screenshots.hpp"
#include "platform/sdl/window/sdl_context.hpp"
#include "platform/sdl/window/sdl_platform.hpp"
#include "platform/sdl/window/window_game.hpp"
