/*
 * Runs the window directly, or wraps a headless run in an observer that takes its screenshots and,
 * with --stats, counts what is drawn.
 */
#include "app/front_end.hpp"

#include <iostream>

extern "C" int twRunFrontEnd(tw::app::CommandLine& line, std::ostream& out, std::ostream& err) {
    using namespace tw::app;
    if (line.run == WindowRun) return tw::sdl::runWindowed(line.window, err);
    tw::RunOptions& run = line.headlessRun();
    // Hands the shots over, so line.shots is not to be read afterwards.
    tw::sdl::ScreenshotTaker taker(std::move(line.shots), line.window.width, line.window.height,
                                   run.data, run.fps);
    if (line.window.stats) taker.countEveryFrame();  // what was drawn and held
    run.observer = &taker;
    const int code = tw::runHeadless(run, out, err);
    if (line.window.stats) taker.printCounts(err);
    return code;
}
