#pragma once
// SDL's mouse and touch events turned into the engine's one pointer. Every press arrives once:
// mouse events that SDL makes up from touch (SDL_TOUCH_MOUSEID) and touch events it makes up
// from the mouse (SDL_MOUSE_TOUCHID) are ignored, and while one finger or the mouse holds the
// pointer every other finger is ignored.
#include <SDL.h>

#include <optional>

#include <tw/math.hpp>

namespace tw::sdl {

struct PointerAction {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 screen;  // renderer pixels, y down (for Up: where it came up)
};

class PointerInput {
  public:
    // `window` is the window's size in its own coordinates (mouse events), `output` the
    // renderer's size in pixels (the camera's screen).
    std::optional<PointerAction> translate(const SDL_Event& event, Vec2 window, Vec2 output);
    bool held() const { return holder_ != Holder::None; }

  private:
    enum class Holder { None, Mouse, Finger };
    Holder holder_ = Holder::None;
    SDL_FingerID finger_ = 0;
};

}  // namespace tw::sdl
