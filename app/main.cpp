// truck-workshop: the game. With --headless it is the game's test interface (see DESIGN.md);
// SDL is only brought up for a window or for --screenshot-at.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/scene_check.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/screenshots.hpp"
#include "platform/sdl/window_game.hpp"

#ifndef TW_DATA_DIR
#define TW_DATA_DIR "."
#endif

namespace {

const char* kUsage =
    "usage: truck-workshop [--scene N] [--size WxH] [--fullscreen] [--record FILE]\n"
    "                      [--data DIR] [--settings FILE] [--stats] [--quit-after S]\n"
    "       truck-workshop --check-scenes [--data DIR]\n"
    "       truck-workshop --headless --scene N --seconds T [--fps 60] [--input FILE]\n"
    "                      [--trace FILE|-] [--truck pink|red|green] [--data DIR]\n"
    "                      [--settings FILE] [--screenshot-at T:FILE.png ...] [--size WxH]\n"
    "                      [--autoplay]\n"
    "--check-scenes reads every scene file and checks it against what the game's code looks up.\n"
    "In the window: Escape (or Back) quits from the menu, F11 toggles full screen, M mutes. "
    "--stats prints frame\n"
    "timings at exit; --quit-after S quits after S real seconds. --screenshot-at saves what the\n"
    "player sees at game time T (the run lasts at least until T); --size defaults to 1280x720.\n";

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && !*end && out >= 0 && out < 1e6;
}

// When the process started. A launcher that measures start-up (bench/startup.sh) puts its clock
// reading in TW_LAUNCHED_AT (Unix time in ns), so that loading the program and its libraries
// counts too; otherwise the count starts here.
std::chrono::steady_clock::time_point processStart() {
    const auto now = std::chrono::steady_clock::now();
    const char* launched = std::getenv("TW_LAUNCHED_AT");
    if (!launched) return now;
    const auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto ago = real - std::chrono::nanoseconds(std::strtoll(launched, nullptr, 10));
    return (ago.count() >= 0 && ago < std::chrono::minutes(1)) ? now - ago : now;
}

// Every scene file, loaded and held to the game's contract; one line per problem.
int checkScenes(const std::filesystem::path& dataDir) {
    try {
        const tw::SceneCatalog catalog = tw::loadCatalog(dataDir);
        const auto problems = tw::checkScenes(catalog);
        for (const std::string& p : problems) std::cerr << p << "\n";
        if (!problems.empty()) return 2;
        std::cout << catalog.scenes().size() << " scene files keep the contract\n";
        return 0;
    } catch (const tw::SceneFileError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = processStart();
    tw::RunOptions options;
    tw::sdl::WindowOptions window;
    window.started = started;
    std::vector<tw::sdl::ShotRequest> shots;
    options.dataDir = TW_DATA_DIR;
    if (const char* dir = std::getenv("TW_DATA_DIR")) options.dataDir = dir;
    bool headless = false;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        auto bad = [&](const char* v) {
            std::cerr << "bad value for " << arg << ": " << v << "\n" << kUsage;
            std::exit(2);
        };
        if (arg == "--headless")
            headless = true;
        else if (arg == "--scene") {
            const char* v = value();
            if (!parseInt(v, options.scene)) bad(v);
        } else if (arg == "--seconds") {
            const char* v = value();
            if (!parseSeconds(v, options.seconds)) bad(v);
        } else if (arg == "--fps") {
            const char* v = value();
            if (!parseInt(v, options.fps)) bad(v);
        } else if (arg == "--input")
            options.inputFile = value();
        else if (arg == "--trace")
            options.traceFile = value();
        else if (arg == "--truck")
            options.truck = value();
        else if (arg == "--data")
            options.dataDir = value();
        else if (arg == "--screenshot-at") {
            const char* v = value();
            const auto shot = tw::sdl::parseShotRequest(v);
            if (!shot) bad(v);
            shots.push_back(*shot);
        } else if (arg == "--size") {
            const char* v = value();
            const auto size = tw::sdl::parseScreenSize(v);
            if (!size) bad(v);
            window.width = size->first;
            window.height = size->second;
        } else if (arg == "--fullscreen")
            window.fullscreen = true;
        else if (arg == "--record")
            window.recordFile = value();
        else if (arg == "--stats")
            window.stats = true;
        else if (arg == "--quit-after") {
            const char* v = value();
            if (!parseSeconds(v, window.quitAfter)) bad(v);
        } else if (arg == "--settings")
            options.settingsFile = value();
        else if (arg == "--check-scenes")
            checkOnly = true;
        else if (arg == "--autoplay")
            options.autoplay = true;
        else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (checkOnly) return checkScenes(options.dataDir);
    if (!headless) {
        window.scene = options.scene;
        window.dataDir = options.dataDir;
        window.settingsFile = options.settingsFile;
        window.truck = options.truck;
        window.autoplay = options.autoplay;
        return tw::sdl::runWindowed(window, std::cerr);
    }
    if (shots.empty()) return tw::runHeadless(options, std::cout, std::cerr);
    tw::sdl::ScreenshotTaker taker(std::move(shots), window.width, window.height, options.dataDir,
                                   options.fps);
    options.observer = &taker;
    return tw::runHeadless(options, std::cout, std::cerr);
}
