// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md);
// SDL is only brought up for a window or for --screenshot-at.
#include <iostream>

#include "app/command_line.hpp"
#include "platform/headless/scene_listing.hpp"

int main(int argc, char** argv) {
    tw::app::CommandLine line;
    if (auto code = tw::app::parseCommandLine(argc, argv, line, std::cout, std::cerr)) return *code;
    if (line.checkScenes) return tw::app::checkScenes(line.run.dataDir, std::cout, std::cerr);
    if (line.listScenes) {
        tw::listScenes(std::cout);
        return 0;
    }
    if (!line.headless && line.run.monkey) {
        std::cerr << "--monkey plays headless: add --headless, or run truck-workshop-headless\n";
        return 2;
    }
    if (!line.headless) return tw::sdl::runWindowed(line.window, std::cerr);
    if (line.shots.empty()) return tw::runHeadless(line.run, std::cout, std::cerr);
    tw::sdl::ScreenshotTaker taker(std::move(line.shots), line.window.width, line.window.height,
                                   line.run.dataDir, line.run.fps);
    line.run.observer = &taker;
    return tw::runHeadless(line.run, std::cout, std::cerr);
}
