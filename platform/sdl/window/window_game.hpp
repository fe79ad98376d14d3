#pragma once
// The game in a window: boots like the headless runner, runs the engine's frames at the real
// frame time (at most 1/20 s per frame), draws, plays sound, and takes the mouse and touch.
//   Escape quits, F11 toggles full screen, M mutes.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/headless/headless_runner.hpp"

namespace tw {
class Engine;
}

struct SDL_Renderer;

namespace tw::sdl {

class RasterCache;

// How the demo player's hand reaches the game: straight to the pointer, or as the mouse or
// touch events a person's hand makes, through the window's input.
enum class DemoHand { Direct, Mouse, Touch };

// What the window shares with a headless run (scene, data, settings, presets, trace, and
// autoplay, which in the window is the demo mode and closes the ad cards too), and its own.
// The headless run's timing and input (seconds, fps, input script, monkey) are not used.
struct WindowOptions : RunOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string recordFile;  // the player's input, in the --input format
    DemoHand demoHand = DemoHand::Direct;
    // For measuring: print frame timings at exit, and quit after this many real seconds.
    bool stats = false;
    double quitAfter = 0;
    bool verbose = false;  // the sound library's own messages too
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // For tests: called at the start of every frame with its number (from 0), the engine and
    // the window's rasters, before the frame's events (it may push some); returning false makes
    // that frame the last.
    std::function<bool(long frame, const Engine& engine, RasterCache& rasters)> eachFrame;
    // For tests: called with the renderer and the frame drawn, just before it is presented.
    std::function<void(SDL_Renderer* renderer)> presenting;
};

// Returns the process exit code; problems go to `err`. In the browser build it returns once the
// first frame is set up and the browser calls the frames from then on.
int runWindowed(const WindowOptions& options, std::ostream& err);

}  // namespace tw::sdl
