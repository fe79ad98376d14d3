#pragma once
// Holds the window's frames to the display's refresh rate. Vsync does that on most displays,
// but not a software renderer, a driver that ignores the swap interval or a virtual display:
// there the loop would run thousands of frames a second and take every core it can get.
#include <SDL.h>

#include <chrono>
#include <thread>

namespace tw::sdl {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(SDL_Window* window) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        const int hz =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                ? mode.refresh_rate
                : 60;
        period_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
    }
    // After a frame that began at `begin` was presented: waits out what is left of its period.
    // (The browser calls each frame at its refresh by itself, and must never be blocked.)
    void wait([[maybe_unused]] Clock::time_point begin) const {
#ifndef __EMSCRIPTEN__
        std::this_thread::sleep_until(begin + period_);
#endif
    }

  private:
    Clock::duration period_{};
};

}  // namespace tw::sdl
