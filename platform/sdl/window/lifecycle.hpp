#pragma once
// The game holds still while the player is away: losing focus, being minimised or sent to the
// background pauses game time and sound; coming back resumes them. In the background the window
// draws nothing at all (see inBackground). So does holding the phone
// upright (the screen then shows the turn picture, see turn_phone.hpp) until it is turned back.
// (A card over the game keeps its own hold on both, see Engine::overlay.)
#include <SDL.h>

namespace tw {
class Engine;
}

namespace tw::sdl {

class Audio;

class Lifecycle {
  public:
    // With `followFocus` false the loss of focus is no reason to be away: the demo plays on
    // for whoever watches while another window has the focus (minimised or in the background,
    // it still holds).
    explicit Lifecycle(bool followFocus = true) : followFocus_(followFocus) {}
    // Returns true when the event changed whether the game is away.
    bool handle(const SDL_Event& event, Engine& engine, Audio* audio);
    // Call with every new screen size; returns true when that changed whether the game is away.
    bool screenUpright(bool upright, Engine& engine, Audio* audio);
    bool away() const { return reasons_ != 0; }
    // From SDL_APP_WILLENTERBACKGROUND to SDL_APP_DIDENTERFOREGROUND: nothing may be drawn or
    // presented, and no texture made (SDL's rule; on Android the GL context may be gone).
    bool inBackground() const { return (reasons_ & kBackground) != 0; }

  private:
    enum : unsigned { kUnfocused = 1, kMinimised = 2, kBackground = 4, kUpright = 8 };
    void set(unsigned reason, bool on, Engine& engine, Audio* audio, bool& changed);
    unsigned reasons_ = 0;
    bool followFocus_;
};

}  // namespace tw::sdl
