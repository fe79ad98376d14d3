// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md);
// SDL is only brought up for a window or for --screenshot-at.
#include <iostream>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
    tw::app::CommandLine line;
    if (auto code = tw::app::parseCommandLine(argc, argv, line, std::cout, std::cerr)) return *code;
    if (line.checkScenes) return tw::app::checkScenes(line.run.dataDir, std::cout, std::cerr);
    if (!line.headless && line.run.monkey) {
        std::cerr << "--monkey plays headless: add --headless, or run truck-workshop-headless\n";
        return 2;
    }
    if (!line.headless) return tw::sdl::runWindowed(line.window, std::cerr);
    if (line.shots.empty() && !line.window.stats)
        return tw::runHeadless(line.run, std::cout, std::cerr);
    tw::sdl::ScreenshotTaker taker(std::move(line.shots), line.window.width, line.window.height,
                                   line.run.dataDir, line.run.fps);
    if (line.window.stats) taker.countEveryFrame();
    line.run.observer = &taker;
    const int code = tw::runHeadless(line.run, std::cout, std::cerr);
    if (line.window.stats) taker.printCounts(std::cerr);
    return code;
}
