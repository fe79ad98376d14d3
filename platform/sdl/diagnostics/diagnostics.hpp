#pragma once
// Diagnostics: frame times and present-to-present intervals for --stats, and what the game
// reports to the web page after every frame.
//
// It may use the rooms below it: art, overlay (cmake/layers.cmake holds it to that).
#include "platform/sdl/diagnostics/frame_stats.hpp"
#include "platform/sdl/diagnostics/page_report.hpp"
