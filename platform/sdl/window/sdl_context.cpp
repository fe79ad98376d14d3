#include "platform/sdl/window/sdl_context.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string_view>

#include <tw/log.hpp>

namespace tw::sdl {

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

[[noreturn]] void noDisplay() {
    auto shown = [](const char* variable) {
        return std::string(variable) +
               (isSet(variable) ? "=" + std::string(std::getenv(variable)) : " not set");
    };
    throw NoDisplay("cannot open a window: no display found (" + shown("DISPLAY") + ", " +
                    shown("WAYLAND_DISPLAY") +
                    "); set DISPLAY to a running X display, or run with --headless");
}

// Refuses to open a window that nobody would see: with no X or Wayland display SDL falls back
// to a driver that shows nothing (offscreen, dummy) by itself. A driver chosen with
// SDL_VIDEODRIVER is taken as it is; a video that does not come up at all is left to SDL_Init
// to report.
void requireDisplay() {
    if (isSet("SDL_VIDEODRIVER")) return;
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Not even asked: probing would only add the display libraries' own complaints.
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) noDisplay();
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return;
    SDL_Quit();
    noDisplay();
}

}  // namespace

void logThroughSdl() {
    setDiagnosticSink([](std::string_view line) {
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN, "%.*s",
                       static_cast<int>(line.size()), line.data());
    });
}

SdlError::SdlError(const std::string& what) : std::runtime_error(what + ": " + SDL_GetError()) {}

SdlContext::SdlContext(Mode mode) : mode_(mode) {
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (mode == Mode::Offscreen) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    } else {
        // Sound is brought up by the audio (platform/sdl/sound/audio.hpp) on its own: a machine
        // with no usable sound driver still runs the game, silent. One pointer, delivered once:
        // touch gives finger events, the mouse gives mouse events.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        // Android's Back is the game's to answer (SDLK_AC_BACK: it quits from the menu only);
        // untrapped, SDL's activity would also hand it to the system, which closes the game in
        // the middle of a repair.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        requireDisplay();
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
