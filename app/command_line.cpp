#include "app/command_line.hpp"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include <tw/scene_check.hpp>

#ifndef TW_DATA_DIR
#define TW_DATA_DIR "."
#endif

namespace tw::app {

const char* const kUsage =
    "usage: truck-workshop [--scene N] [--size WxH] [--fullscreen] [--record FILE]\n"
    "                      [--data DIR] [--settings FILE] [--stats] [--quit-after S]\n"
    "                      [--trace FILE|-] [--autoplay] [--autoplay-by mouse|touch]\n"
    "       truck-workshop --check-scenes [--data DIR]\n"
    "       truck-workshop --headless --scene N --seconds T [--fps 60] [--input FILE]\n"
    "                      [--trace FILE|-] [--truck pink|red|green] [--data DIR]\n"
    "                      [--settings FILE] [--screenshot-at T:FILE.png ...] [--size WxH]\n"
    "                      [--autoplay] [--stats]\n"
    "       truck-workshop-headless takes the same options as --headless.\n"
    "--check-scenes reads every scene file and checks it against what the game's code looks up.\n"
    "In the window: Escape (or Back) quits from the menu, F11 toggles full screen, M mutes. "
    "--autoplay-by sends the\n"
    "demo's presses through the window's mouse or touch input. --stats prints frame\n"
    "timings at exit; --quit-after S quits after S real seconds. --screenshot-at saves what the\n"
    "player sees at game time T (the run lasts at least until T); --size defaults to 1280x720.\n"
    "--stats with --headless draws every frame off screen at --size and prints what was drawn\n"
    "and held (in screens).\n"
    "--monkey SEED touches at random (seeded, reproducible) and checks the trace's invariants:\n"
    "time never goes back, scenes follow the scene table, no event of an object outside the\n"
    "scene, one ad card at a time; a broken one ends the run with exit code 1.\n";

namespace {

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

}  // namespace

std::optional<sdl::ShotRequest> parseShotRequest(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    const std::string number = text.substr(0, colon);
    char* end = nullptr;
    const double t = std::strtod(number.c_str(), &end);
    if (*end || !(t >= 0 && t < 1e6)) return std::nullopt;
    return sdl::ShotRequest{t, text.substr(colon + 1)};
}

std::optional<std::pair<int, int>> parseScreenSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto side = [](const std::string& s) -> int {
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 10);
        return (s.empty() || *end || v < 16 || v > 8192) ? 0 : static_cast<int>(v);
    };
    const int w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(w, h);
}

int checkScenes(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    try {
        const SceneCatalog catalog = loadCatalog(dataDir);
        const auto problems = tw::checkScenes(catalog);
        for (const std::string& p : problems) err << p << "\n";
        if (!problems.empty()) return 2;
        out << catalog.scenes().size() << " scene files keep the contract\n";
        return 0;
    } catch (const SceneFileError& e) {
        err << e.what() << "\n";
        return 2;
    }
}

std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
    RunOptions& options = line.run;
    sdl::WindowOptions& window = line.window;
    window.started = processStart();
    options.dataDir = TW_DATA_DIR;
    if (const char* dir = std::getenv("TW_DATA_DIR")) options.dataDir = dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* v = nullptr;
        auto value = [&]() {
            if (i + 1 >= argc) {
                err << arg << " needs a value\n" << kUsage;
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto bad = [&]() {
            err << "bad value for " << arg << ": " << v;
            if (arg == "--size") err << " (WxH, each side from 16 to 8192 pixels)";
            if (arg == "--seconds" || arg == "--quit-after")
                err << " (a number of seconds from 0 to 999999)";
            if (arg == "--scene" || arg == "--fps") err << " (a whole number from 0 to 1000000)";
            if (arg == "--monkey") err << " (a whole number, the seed)";
            if (arg == "--screenshot-at") err << " (T:FILE.png, T from 0 to 999999 seconds)";
            err << "\n" << kUsage;
            return 2;
        };
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--scene" || arg == "--seconds" || arg == "--fps" || arg == "--input" ||
                   arg == "--trace" || arg == "--truck" || arg == "--data" ||
                   arg == "--screenshot-at" || arg == "--size" || arg == "--record" ||
                   arg == "--quit-after" || arg == "--settings" || arg == "--autoplay-by" ||
                   arg == "--monkey") {
            if (!value()) return 2;
            if (arg == "--scene") {
                if (!parseInt(v, options.scene)) return bad();
            } else if (arg == "--seconds") {
                if (!parseSeconds(v, options.seconds)) return bad();
            } else if (arg == "--fps") {
                if (!parseInt(v, options.fps)) return bad();
            } else if (arg == "--monkey") {
                char* end = nullptr;
                const unsigned long long seed = std::strtoull(v, &end, 10);
                if (!*v || *end || *v == '-') return bad();
                options.monkey = seed;
            } else if (arg == "--input") {
                options.inputFile = v;
            } else if (arg == "--trace") {
                options.traceFile = v;
            } else if (arg == "--truck") {
                options.truck = v;
            } else if (arg == "--data") {
                options.dataDir = v;
            } else if (arg == "--screenshot-at") {
                const auto shot = parseShotRequest(v);
                if (!shot) return bad();
                line.shots.push_back(*shot);
            } else if (arg == "--size") {
                const auto size = parseScreenSize(v);
                if (!size) return bad();
                window.width = size->first;
                window.height = size->second;
            } else if (arg == "--record") {
                window.recordFile = v;
                line.windowOnly.push_back(arg);
            } else if (arg == "--autoplay-by") {
                if (std::string(v) == "mouse")
                    window.demoHand = sdl::DemoHand::Mouse;
                else if (std::string(v) == "touch")
                    window.demoHand = sdl::DemoHand::Touch;
                else
                    return bad();
                options.autoplay = true;
                line.windowOnly.push_back(arg);
            } else if (arg == "--quit-after") {
                if (!parseSeconds(v, window.quitAfter)) return bad();
                line.windowOnly.push_back(arg);
            } else {
                options.settingsFile = v;
            }
        } else if (arg == "--fullscreen") {
            window.fullscreen = true;
            line.windowOnly.push_back(arg);
        } else if (arg == "--stats") {
            // Headless too: the run is drawn off screen at --size and its draw counts printed.
            window.stats = true;
        } else if (arg == "--check-scenes") {
            line.checkScenes = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        } else {
            err << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    window.scene = options.scene;
    window.dataDir = options.dataDir;
    window.settingsFile = options.settingsFile;
    window.truck = options.truck;
    window.autoplay = options.autoplay;
    window.traceFile = options.traceFile;
    return std::nullopt;
}

}  // namespace tw::app
