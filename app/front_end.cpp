#include "app/front_end.hpp"

#include <iostream>

extern "C" int twRunFrontEnd(tw::app::CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!line.headless) return tw::sdl::runWindowed(line.window, err);
    tw::sdl::ScreenshotTaker taker(std::move(line.shots), line.window.width, line.window.height,
                                   line.run.dataDir, line.run.fps);
    line.run.observer = &taker;
    return tw::runHeadless(line.run, out, err);
}
