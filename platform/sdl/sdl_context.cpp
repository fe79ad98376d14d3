#include "platform/sdl/sdl_context.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace tw::sdl {

SdlError::SdlError(const std::string& what) : std::runtime_error(what + ": " + SDL_GetError()) {}

SdlContext::SdlContext(Mode mode) : mode_(mode) {
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (mode == Mode::Offscreen) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    } else {
        // Sound is brought up by the audio (platform/sdl/audio.hpp) on its own: a machine with
        // no usable sound driver still runs the game, silent.
        // One pointer, delivered once: touch gives finger events, the mouse gives mouse events.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    }
    if (SDL_Init(systems) != 0) throw SdlError("SDL_Init failed");
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        SDL_Quit();
        throw SdlError("IMG_Init failed");
    }
    if (TTF_Init() != 0) {
        IMG_Quit();
        SDL_Quit();
        throw SdlError("TTF_Init failed");
    }
}

SdlContext::~SdlContext() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

OffscreenTarget::OffscreenTarget(int width, int height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        throw SdlError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                       " surface");
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        throw SdlError("cannot make a software renderer");
    }
}

OffscreenTarget::~OffscreenTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace tw::sdl
