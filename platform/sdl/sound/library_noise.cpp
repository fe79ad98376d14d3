#include "platform/sdl/sound/library_noise.hpp"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace tw::sdl {

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)

namespace {

// ALSA's snd_lib_error_handler_t.
extern "C" void dropMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    // The library SDL opens for its ALSA driver, the same instance: the handle is kept, so it
    // stays loaded with the handler set for as long as the process runs.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA, no noise
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&dropMessage);
}

#else

void quietSoundLibrary() {}

#endif

}  // namespace tw::sdl
