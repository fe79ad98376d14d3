#pragma once
// Overlays: what is drawn over the scene: the simulated banner, the ad card and its close box,
// the picture of a phone turning onto its side, and the fitting of texts into their boxes.
//
// It may use the rooms below it: art (cmake/layers.cmake holds it to that).
#include "platform/sdl/overlay/banner_view.hpp"
#include "platform/sdl/overlay/overlay_view.hpp"
#include "platform/sdl/overlay/text_fit.hpp"
#include "platform/sdl/overlay/turn_phone.hpp"
