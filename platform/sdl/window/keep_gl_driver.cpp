#include "platform/sdl/window/keep_gl_driver.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define TW_KEEP_GL_DRIVER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_KEEP_GL_DRIVER 1
#endif
#endif

#if defined(TW_KEEP_GL_DRIVER) && defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace tw::sdl {

void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Mesa's drivers: dri/NAME_dri.so. RTLD_NOLOAD takes the one already loaded and
            // RTLD_NODELETE keeps it when Mesa lets it go.
            if (name.ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace tw::sdl

#else

namespace tw::sdl {

void keepGlDriverLoaded() {}

}  // namespace tw::sdl

#endif
