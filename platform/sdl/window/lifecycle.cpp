/*
 * Keeps the reasons for being away as bits of one mask. Window and app events and the screen's
 * shape each set or clear their own bit through set(), which pauses or resumes the engine and the
 * sound only when the mask turns from empty to non-empty or back.
 */
#include "platform/sdl/window/lifecycle.hpp"

#include <tw/engine.hpp>

#include "platform/sdl/sound/audio.hpp"

namespace tw::sdl {

void Lifecycle::set(unsigned reason, bool on, Engine& engine, Audio* audio, bool& changed) {
    const bool wasAway = away();
    reasons_ = on ? (reasons_ | reason) : (reasons_ & ~reason);
    // Unfocused, then minimised, goes 1 to 3 with no second pause; restoring gives 1, still away,
    // and only regaining focus gives 0 and resumes.
    if (wasAway == away()) return;
    changed = true;
    engine.setPaused(away());
    if (audio) audio->hold(Audio::kAway, away());
}

bool Lifecycle::screenUpright(bool upright, Engine& engine, Audio* audio) {
    bool changed = false;
    set(kUpright, upright, engine, audio, changed);
    return changed;
}

bool Lifecycle::handle(const SDL_Event& e, Engine& engine, Audio* audio) {
    bool changed = false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (followFocus_) set(kUnfocused, true, engine, audio, changed);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                set(kUnfocused, false, engine, audio, changed);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                set(kMinimised, true, engine, audio, changed);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                set(kMinimised, false, engine, audio, changed);
                break;
            default:
                break;
        }
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        set(kBackground, true, engine, audio, changed);
    } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        set(kBackground, false, engine, audio, changed);
    }
    return changed;
}

}  // namespace tw::sdl
