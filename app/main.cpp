// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md);
// the SDL front end (app/front_end.hpp) is only loaded for a window or for --screenshot-at.
#include <iostream>
#include <tw/log.hpp>

#include "app/command_line.hpp"
#include "app/front_end.hpp"
#include "platform/headless/stop_signals.hpp"

#if defined(TW_FRONT_END_LINKED) && !defined(__EMSCRIPTEN__)
// On Android this makes main the SDL_main that SDL's activity calls, in libmain.so (and calls
// again in the same process for a later visit); elsewhere it changes nothing.
#include <SDL_main.h>
#endif

#ifdef TW_FRONT_END_MODULE
#include <dlfcn.h>

#include <filesystem>

namespace {

// The module beside the executable, opened now: the first run that needs it. Its functions
// (and those of the sixty-odd libraries it brings) are bound on first call, not all at once:
// binding every one up front cost the window's start-up several milliseconds, and the module
// is built with the executable, so none can be missing.
int runFrontEnd(tw::app::CommandLine& line) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path module = self.parent_path() / TW_FRONT_END_MODULE;
    void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto run = handle ? reinterpret_cast<TwRunFrontEnd>(dlsym(handle, "twRunFrontEnd")) : nullptr;
    if (!run) {
        tw::diagnostics() << "the window needs " << module.string() << ": " << dlerror() << "\n";
        return 2;
    }
    return run(line, std::cout, tw::diagnostics());  // the module stays loaded until exit
}

}  // namespace
#else
namespace {
int runFrontEnd(tw::app::CommandLine& line) {
    return twRunFrontEnd(line, std::cout, tw::diagnostics());
}
}  // namespace
#endif

int main(int argc, char** argv) {
    using namespace tw::app;
    CommandLine line;
    if (auto code = parseAndAnswer(GameProgram, argc, argv, line)) return *code;
    if (auto code = openData(line, tw::diagnostics())) return *code;
    tw::catchStopSignals();
    if (line.run != WindowRun && line.shots.empty() && !line.window.stats)
        return tw::runHeadless(line.headlessRun(), std::cout, tw::diagnostics());
    return runFrontEnd(line);
}
