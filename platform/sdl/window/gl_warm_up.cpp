#include "platform/sdl/window/gl_warm_up.hpp"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace tw::sdl {

namespace {

// Xlib and GLX are found at run time, as SDL finds them: nothing is linked for this.
template <class F>
F symbol(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

void* x11() {
    static void* library = dlopen("libX11.so.6", RTLD_LAZY);
    return library;
}

bool onX11() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::string_view(driver) != "x11") return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

}  // namespace

GlWarmUp::GlWarmUp() {
    if (!onX11()) return;
    // Before any connection, on this thread: Xlib is used from two threads from now on.
    auto initThreads = symbol<int (*)()>(x11(), "XInitThreads");
    if (!initThreads || !initThreads()) return;
    thread_ = std::thread([this] {
        auto open = symbol<void* (*)(const char*)>(x11(), "XOpenDisplay");
        auto defaultScreen = symbol<int (*)(void*)>(x11(), "XDefaultScreen");
        auto hasExtension =
            symbol<int (*)(void*, const char*, int*, int*, int*)>(x11(), "XQueryExtension");
        // The library SDL opens for its GL renderer; it stays loaded for SDL's use.
        void* gl = dlopen("libGL.so.1", RTLD_LAZY);
        auto extensions = symbol<const char* (*)(void*, int)>(gl, "glXQueryExtensionsString");
        if (!open || !defaultScreen || !hasExtension || !extensions) return;
        void* display = open(nullptr);
        if (!display) return;
        display_ = display;
        // A display without GLX (SDL then draws in software) would have Xlib complain.
        int opcode = 0, event = 0, error = 0;
        if (hasExtension(display, "GLX", &opcode, &event, &error))
            extensions(display, defaultScreen(display));  // loads the display's driver
    });
}

void GlWarmUp::finish() {
    if (thread_.joinable()) thread_.join();
    if (!display_) return;
    if (auto close = symbol<int (*)(void*)>(x11(), "XCloseDisplay")) close(display_);
    display_ = nullptr;
}

}  // namespace tw::sdl

#else

namespace tw::sdl {

GlWarmUp::GlWarmUp() {}

void GlWarmUp::finish() {}

}  // namespace tw::sdl

#endif
