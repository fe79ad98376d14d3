#pragma once
// Loads the GL driver of the X display on a thread of its own while SDL starts on the main one.
// Loading and binding the driver (Mesa's: the driver and LLVM, tens of MiB of code) is most of
// what making the window's renderer costs; a side connection to the same display that asks GLX
// for its extensions has the driver loaded the way SDL's connection will, which then finds it
// there. Only for a window on an X display (SDL's choice when DISPLAY is set, unless
// SDL_VIDEODRIVER names another driver); elsewhere it does nothing.
#include <thread>

namespace tw::sdl {

class GlWarmUp {
  public:
    GlWarmUp();
    // Waits for the thread and closes the side connection; the driver stays loaded while SDL's
    // connection uses it, so call this once the renderer is made.
    void finish();
    ~GlWarmUp() { finish(); }
    GlWarmUp(const GlWarmUp&) = delete;
    GlWarmUp& operator=(const GlWarmUp&) = delete;

  private:
    std::thread thread_;
    [[maybe_unused]] void* display_ = nullptr;  // the side connection, once open (not in a browser)
};

}  // namespace tw::sdl
