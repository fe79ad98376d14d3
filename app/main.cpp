// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md);
// SDL is only brought up for a window or for --screenshot-at.
#include <iostream>

#include "app/command_line.hpp"
#include "platform/headless/scene_listing.hpp"
#include "platform/headless/stop_signals.hpp"

int main(int argc, char** argv) {
    using namespace tw::app;
    CommandLine line;
    if (auto code = parseCommandLine(GameProgram, argc, argv, line, std::cout, std::cerr))
        return *code;
    if (line.run == CheckRun) return checkScenes(line.window.dataDir, std::cout, std::cerr);
    if (line.run == ListRun) {
        tw::listScenes(std::cout);
        return 0;
    }
    tw::catchStopSignals();
    if (line.run == WindowRun) return tw::sdl::runWindowed(line.window, std::cerr);
    tw::RunOptions& run = line.headlessRun();
    if (line.shots.empty()) return tw::runHeadless(run, std::cout, std::cerr);
    tw::sdl::ScreenshotTaker taker(std::move(line.shots), line.window.width, line.window.height,
                                   run.dataDir, run.fps);
    run.observer = &taker;
    return tw::runHeadless(run, std::cout, std::cerr);
}
