#pragma once
// SDL's libraries brought up and torn down in one place. The game opens one of these for the
// window; a screenshot run opens one on SDL's offscreen driver, with no display at all.
#include <SDL.h>

#include <stdexcept>
#include <string>

namespace tw::sdl {

struct SdlError : std::runtime_error {
    explicit SdlError(const std::string& what);  // appends SDL_GetError()
};

// A window was asked for where there is no display to show it on. SDL would fall back to its
// offscreen driver and run frames nobody sees, as fast as it can; the game stops instead.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdlContext {
  public:
    enum class Mode { Window, Offscreen };
    // Offscreen: no display, no sound device. Window: video, audio and events; throws
    // NoDisplay when SDL finds no display (unless SDL_VIDEODRIVER names a driver on purpose).
    explicit SdlContext(Mode mode);
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
    Mode mode() const { return mode_; }

  private:
    Mode mode_;
};

// Points the diagnostics (<tw/log.hpp>) at SDL's log, which on Android reaches logcat (stderr
// reaches nothing there). The Android entry point calls it first thing.
void logThroughSdl();

// A software renderer drawing into a surface of the given size (screenshots and tests).
struct OffscreenTarget {
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace tw::sdl
