#include "platform/sdl/window/lost_display.hpp"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <string_view>

#include "platform/headless/stop_signals.hpp"

namespace tw::sdl {

void endRunOnLostDisplay() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return;
    // SDL loads libX11 by itself, locally: its handle is asked for, never a second copy.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler")))
        set([](void*) -> int { stopForLostDisplay(); });
    dlclose(x11);  // SDL still holds it
#endif
}

}  // namespace tw::sdl
